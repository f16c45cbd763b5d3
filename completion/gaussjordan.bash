# Bash completion of gaussjordan: the commands for scripts, their options, and file names for
# FILE. It uses bash's own complete and compgen only, so it works without the bash-completion
# package: that package loads it from share/bash-completion/completions/gaussjordan, and without
# it a line `source FILE` in ~/.bashrc does.

# What the program's --help texts list (a test holds these lists to them).
_gaussjordan_commands='solve inverse determinant check convert steps'
_gaussjordan_program_options='--help --version'

# The options of a command; fails for a word that is no command.
_gaussjordan_options_of() {
  case $1 in
    solve | inverse) printf '%s\n' '-w --width= -d --decimals= --plain --quiet --elimination --exact --fraction --rows --help' ;;
    determinant) printf '%s\n' '--plain --quiet --elimination --exact --fraction --rows --help' ;;
    check) printf '%s\n' '--plain --rows --help' ;;
    convert) printf '%s\n' '--rows --help' ;;
    steps) printf '%s\n' '-w --width= -d --decimals= --inverse --elimination --rows --help' ;;
    *) return 1 ;;
  esac
}

_gaussjordan() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} options k
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$_gaussjordan_commands $_gaussjordan_program_options" -- "$cur")
    return 0
  fi
  options=$(_gaussjordan_options_of "${COMP_WORDS[1]}") || return 0
  # A field width or a number of decimals is a number; bash splits --width=N at the "=".
  case $prev in
    -w | -d | --width | --decimals | =) return 0 ;;
  esac
  [[ $cur == = ]] && return 0
  # After "--" every word is a FILE.
  for ((k = 2; k < COMP_CWORD; k++)); do
    [[ ${COMP_WORDS[k]} == -- ]] && break
  done
  if ((k == COMP_CWORD)) && [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
      compopt -o nospace 2>/dev/null
    fi
    return 0
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -F _gaussjordan gaussjordan
