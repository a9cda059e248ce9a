# Sourced by the test scripts (scripts/test, scripts/test-windows, scripts/test-release): the
# tests run in one locale of their own, whatever the caller's environment holds. Wine maps Windows
# file names and command lines to Unix bytes through the locale it starts in, so a caller without
# LANG (a new container) would otherwise fail the tests that use names outside ASCII, and a
# caller's LC_CTYPE would reach the executables the end-to-end tests start. C.UTF-8 comes with
# the C library; a test that wants another language sets it for its own run.
for _variable in $(compgen -e); do
  if [[ $_variable == LC_* ]]; then unset "$_variable" 2>/dev/null; fi
done
unset _variable LANGUAGE
export LANG=C.UTF-8 LC_ALL=C.UTF-8
