# Run after a test executable is linked: lists its tests and writes its
# ctest entries. The tests run as SHARDS processes, each a fixed share of the
# tests (gtest's sharding) in a shuffled order, so that many suites share a
# process and a test that leaves global state behind fails whoever follows
# it. Starting a sanitized binary with a GL context costs more than most
# tests, so a few processes per binary are also faster than one per suite.
# The order comes from SEED, the same in every run so that a failure
# repeats; gtest prints it, and KITE_TEST_SEED in the environment replaces
# it (tests/run-test.sh; 0 draws a new seed from the clock).
#
# A test that needs a process of its own (it ends the director for good,
# forks, or checks the state of a fresh process) is matched by one of the
# gtest patterns in ISOLATED: it becomes a ctest entry of its own, named
# Suite.Test, and the shards skip it.
#
# Inputs (-D): EXE, LAUNCHER, PREFIX (put before each entry's name), SHARDS,
# SEED, ISOLATED (patterns separated by ':'), TIMEOUT, OUT.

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
    "add_test([=[${name}]=] sh [=[${LAUNCHER}]=] [=[${EXE}]=] ${ARGN} [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
endmacro()

set(alone "")
set(shared 0)
foreach(suite IN LISTS suites)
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
endforeach()

if(shared GREATER 0)
  set(filter "*")
  if(alone)
    string(REPLACE ";" ":" skipped "${alone}")
    set(filter "*-${skipped}")
  endif()
  if(SHARDS GREATER shared)
    set(SHARDS ${shared})
  endif()
  math(EXPR last "${SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${PREFIX}shard-${number}-of-${SHARDS}")
    kite_add_entry("${name}" "${filter}" --gtest_shuffle)
    string(APPEND script
      "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT "
      "[=[GTEST_TOTAL_SHARDS=${SHARDS};GTEST_SHARD_INDEX=${index};GTEST_RANDOM_SEED=${SEED}]=])\n")
  endforeach()
endif()
foreach(full IN LISTS alone)
  kite_add_entry("${PREFIX}${full}" "${full}")
endforeach()

file(WRITE "${OUT}" "${script}")
