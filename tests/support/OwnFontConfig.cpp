// Every test process sees the fonts of a fresh install and the tests' own,
// whatever font packages the machine has (support/fonts.conf): a face that
// covers what a test takes for uncovered, or that a name of a test matches,
// would decide the test. Set before anything starts fontconfig, and over
// any FONTCONFIG_FILE the caller had.
#include <cstdlib>

namespace own_font_config {

const bool pointed = setenv("FONTCONFIG_FILE", KITE_TEST_FONTCONFIG, 1) == 0;

}  // namespace own_font_config
