#pragma once
// How far a value held in Real6 lies from the value that its token says. The difference is found
// exactly and only then rounded, so it is 0 exactly when the token is held without rounding,
// whatever rounding the reader made.

#include "numeric/decimal_token.h"
#include "numeric/real6.h"

namespace gj {

// written - held: the token's exact decimal less the Real6, rounded to a double (within a few
// units in its last place) after an exact subtraction; 0 only when the two are equal.
double HeldError(const DecimalToken& written, Real6 held);

}  // namespace gj
