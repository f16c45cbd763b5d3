#include <unistd.h>

#include "app/main_menu.h"

int main() { return gj::RunProgram(STDIN_FILENO, STDOUT_FILENO); }
