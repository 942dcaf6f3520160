# Read by ctest after the discovered tests, which all got a 120 s timeout:
# the end-to-end game test plays thousands of frames under the sanitizers
# and takes close to two minutes on two cores, so it gets room for a slower
# machine.
set_tests_properties(EndToEnd.FromLaunchToTheFirstMainLevel PROPERTIES TIMEOUT 360)
