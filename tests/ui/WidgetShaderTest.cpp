// The program states a widget greys its disabled images out with.
#include <gtest/gtest.h>

#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLTestSupport.h"
#include "ui/Widget.h"

namespace widget_shader_test {

// Adds nothing to GLDrawTest, which provides the GL setup the program cache needs.
class WidgetShaderTest : public kite_test::GLDrawTest {};

// Each row pairs a widget's state getter with a program name. The state must wrap the cached
// program of that name and be the same state that getOrCreateWithGLProgramName returns, so widgets
// share one state per program.
TEST_F(WidgetShaderTest, NormalAndGrayStatesAreTheSharedStatesOfTheirPrograms) {
  kite::ui::Widget* widget = kite::ui::Widget::create();
  kite::GLProgramCache* programs = kite::GLProgramCache::getInstance();
  const struct {
    kite::GLProgramState* state;
    const char* program;
  } rows[] = {
      {widget->getNormalGLProgramState(), "ShaderPositionTextureColor_noMVP"},
      {widget->getGrayGLProgramState(), "ShaderUIGrayScale"},
  };
  for (const auto& row : rows) {
    // Names the failing row by its program.
    SCOPED_TRACE(row.program);
    ASSERT_NE(row.state, nullptr);
    EXPECT_EQ(row.state->getGLProgram(), programs->getGLProgram(row.program));
    EXPECT_EQ(row.state, kite::GLProgramState::getOrCreateWithGLProgramName(row.program));
  }
}

}  // namespace widget_shader_test
