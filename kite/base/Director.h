#pragma once
// The process-wide frame driver: owns the per-frame services, keeps the
// running scene and the matrix stacks, and draws one frame per timer tick.
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "math/Geometry.h"
#include "math/Mat4.h"

namespace kite {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
namespace experimental {
class FrameBuffer;
}

enum class MATRIX_STACK_TYPE {
  MATRIX_STACK_MODELVIEW = 0,
  MATRIX_STACK_PROJECTION = 1,
  MATRIX_STACK_TEXTURE = 2,
};

class Director : public Ref {
  // A new design resolution becomes the window size (and re-applies the projection).
  friend class GLView;

 public:
  enum class Projection {
    _2D = 0,
    _3D = 1,
    CUSTOM = 2,
    DEFAULT = _3D,
  };

  // Reads the wall clock; returns false when it cannot be read.
  using WallClock = std::function<bool(long* seconds, long* microseconds)>;

  static const char* EVENT_PROJECTION_CHANGED;
  static const char* EVENT_AFTER_UPDATE;
  static const char* EVENT_AFTER_VISIT;
  static const char* EVENT_AFTER_DRAW;

  // Creates the director on first use.
  static Director* getInstance();
  // The director when one exists, null otherwise; never creates one.
  static Director* getInstanceIfExists();

  // The clock frame timing reads; a null clock restores the system one.
  static void setWallClock(WallClock clock);

  ~Director() override;
  virtual bool init();

  virtual void setAnimationInterval(double interval) = 0;
  virtual void stopAnimation() = 0;
  virtual void startAnimation() = 0;
  virtual void mainLoop() = 0;

  void setDefaultValues();
  void setGLDefaultValues();

  // Scenes.
  Scene* getRunningScene() const { return _runningScene; }
  // The scene the next frame starts, if one is waiting.
  Scene* getNextScene() const { return _nextScene; }
  bool isSendCleanupToScene() const { return _sendCleanupToScene; }
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void setNextScene();
  Node* getNotificationNode() const { return _notificationNode; }
  void setNotificationNode(Node* node);

  // Frame.
  void drawScene();
  void calculateDeltaTime();
  float getDeltaTime() const { return _deltaTime; }
  unsigned int getTotalFrames() const { return _totalFrames; }
  double getAnimationInterval() const { return _animationInterval; }
  bool isPaused() const { return _paused; }
  void pause();
  void resume();

  // Statistics display.
  bool isDisplayStats() const { return _displayStats; }
  void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
  float getSecondsPerFrame() const { return _secondsPerFrame; }
  float getFrameRate() const { return _frameRate; }

  // GL view, sizes and projection.
  GLView* getOpenGLView() const { return _openGLView; }
  void setOpenGLView(GLView* openGLView);
  const Size& getWinSize() const { return _winSizeInPoints; }
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getContentScaleFactor() const { return _contentScaleFactor; }
  void setContentScaleFactor(float scaleFactor);
  void setViewport();
  Projection getProjection() const { return _projection; }
  void setProjection(Projection projection);
  float getZEye() const;
  // A point in design units from the top left of the view to GL coordinates
  // (origin bottom left) through the current projection; zero without a view.
  Vec2 convertToGL(const Vec2& point);

  // Matrix stacks.
  void initMatrixStack();
  void resetMatrixStack();
  void pushMatrix(MATRIX_STACK_TYPE type);
  void popMatrix(MATRIX_STACK_TYPE type);
  void loadIdentityMatrix(MATRIX_STACK_TYPE type);
  void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
  const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
  // Projection top × model-view top; nothing for a null out.
  void GLToClipTransform(Mat4* transform) const;

  // Teardown.
  void end();
  void reset();
  void purgeDirector();
  void restartDirector();

  // Owned services.
  Scheduler* getScheduler() const { return _scheduler; }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
  Renderer* getRenderer() const { return _renderer; }
  Console* getConsole() const { return _console; }
  TextureCache* getTextureCache() const { return _textureCache; }
  void initTextureCache();
  void destroyTextureCache();

 protected:
  Director();

  void showStats();
  void calculateMPF();
  void createStatsLabel();
  static bool readWallClock(long* seconds, long* microseconds);
  std::vector<Mat4>* matrixStack(MATRIX_STACK_TYPE type);

  bool _purgeDirectorInNextLoop = false;
  bool _restartDirectorInNextLoop = false;

  // Vectors rather than std::stack: their storage survives pops, so a frame's
  // push and pop allocate nothing.
  std::vector<Mat4> _modelViewMatrixStack;
  std::vector<Mat4> _projectionMatrixStack;
  std::vector<Mat4> _textureMatrixStack;

  Scheduler* _scheduler = nullptr;
  ActionManager* _actionManager = nullptr;
  EventDispatcher* _eventDispatcher = nullptr;
  EventCustom* _eventProjectionChanged = nullptr;
  EventCustom* _eventAfterDraw = nullptr;
  EventCustom* _eventAfterVisit = nullptr;
  EventCustom* _eventAfterUpdate = nullptr;

  float _deltaTime = 0.0f;
  GLView* _openGLView = nullptr;
  TextureCache* _textureCache = nullptr;

  double _animationInterval = 0.0;
  double _oldAnimationInterval = 0.0;

  bool _displayStats = false;
  float _accumDt = 0.0f;
  float _frameRate = 0.0f;
  LabelAtlas* _FPSLabel = nullptr;
  LabelAtlas* _drawnBatchesLabel = nullptr;
  LabelAtlas* _drawnVerticesLabel = nullptr;

  bool _paused = false;
  unsigned int _totalFrames = 0;
  float _secondsPerFrame = 1.0f;

  Scene* _runningScene = nullptr;
  Scene* _nextScene = nullptr;
  bool _sendCleanupToScene = false;
  std::vector<Scene*> _scenesStack;  // each entry holds one reference

  struct TimeValue {
    long seconds = 0;
    long microseconds = 0;
  };
  TimeValue* _lastUpdate = nullptr;
  bool _nextDeltaTimeZero = false;

  Projection _projection = Projection::DEFAULT;
  Size _winSizeInPoints;
  float _contentScaleFactor = 1.0f;
  Node* _notificationNode = nullptr;
  Renderer* _renderer = nullptr;
  experimental::FrameBuffer* _defaultFBO = nullptr;
  Console* _console = nullptr;
  bool _isStatusLabelUpdated = true;
};

// The one concrete director, ticked by the platform's display timer.
class DisplayLinkDirector : public Director {
 public:
  DisplayLinkDirector() = default;

  void setAnimationInterval(double interval) override;
  void stopAnimation() override;
  void startAnimation() override;
  void mainLoop() override;

  bool isAnimationStopped() const { return _invalid; }

 protected:
  bool _invalid = false;
};

}  // namespace kite
