# Run after a test executable is linked: lists its tests and writes one ctest
# entry per test suite, so that each suite runs in one process. Starting a
# sanitized test binary costs more than most of its tests, so one process per
# test made the suite too slow for a two-core machine.
#
# A test that needs a process of its own (it ends the director for good,
# forks, or checks the state of a fresh process) is matched by one of the
# gtest patterns in ISOLATED: it becomes a ctest entry of its own, named
# Suite.Test as before, and its suite's entry skips it.
#
# Inputs (-D): EXE, LAUNCHER, PREFIX (put before each suite's name),
# ISOLATED (patterns separated by ':'), TIMEOUT, OUT.

execute_process(
  COMMAND sh "${LAUNCHER}" "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}")
endif()

# gtest's listing: a suite line ("Suite." with an optional "  # TypeParam"
# comment), then its tests indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ]+)$")
    list(APPEND tests_of_${current} "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+)\\.$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
  endif()
endforeach()

# Whether a full test name matches one of the ISOLATED gtest patterns
# ('*' any text, '?' one character).
string(REPLACE ":" ";" isolated_patterns "${ISOLATED}")
set(isolated_regexes "")
foreach(pattern IN LISTS isolated_patterns)
  string(REGEX REPLACE "([.+^$()|\\[\\]{}\\\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  list(APPEND isolated_regexes "^${regex}$")
endforeach()

set(script "")
macro(kite_add_entry name filter)
  string(APPEND script
    "add_test([=[${name}]=] sh [=[${LAUNCHER}]=] [=[${EXE}]=] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
endmacro()

foreach(suite IN LISTS suites)
  set(alone "")
  set(shared 0)
  foreach(test IN LISTS tests_of_${suite})
    set(full "${suite}.${test}")
    set(is_isolated FALSE)
    foreach(regex IN LISTS isolated_regexes)
      if(full MATCHES "${regex}")
        set(is_isolated TRUE)
      endif()
    endforeach()
    if(is_isolated)
      list(APPEND alone "${full}")
    else()
      math(EXPR shared "${shared} + 1")
    endif()
  endforeach()
  if(shared GREATER 0)
    string(REPLACE ";" ":" skipped "${alone}")
    if(skipped)
      kite_add_entry("${PREFIX}${suite}" "${suite}.*-${skipped}")
    else()
      kite_add_entry("${PREFIX}${suite}" "${suite}.*")
    endif()
  endif()
  foreach(full IN LISTS alone)
    kite_add_entry("${PREFIX}${full}" "${full}")
  endforeach()
endforeach()

file(WRITE "${OUT}" "${script}")
