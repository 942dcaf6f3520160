#pragma once
// What every platform's application object offers the engine and the game.
// The game derives its application from the platform's kite::Application and
// fills in the launch and background hooks.

namespace kite {

enum class LanguageType {
  ENGLISH,
  CHINESE,
  JAPANESE,
  KOREAN,
  FRENCH,
  GERMAN,
  SPANISH,
  ITALIAN,
  PORTUGUESE,
  RUSSIAN,
};

class ApplicationProtocol {
 public:
  enum class Platform { OS_LINUX, OS_IOS };

  virtual ~ApplicationProtocol();

  // The one application of the process, whatever its platform; null until
  // one exists (engine code run without one, as in tests).
  static ApplicationProtocol* getInstance();

  // Creates the GL view and the first scene; false stops the start-up.
  virtual bool applicationDidFinishLaunching() = 0;
  // The application goes out of sight / comes back.
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // Seconds between frames; the platform timer fires on whole display refreshes.
  virtual void setAnimationInterval(float interval) = 0;
  // Sets GLView::setGLContextAttrs before the view is created.
  virtual void initGLContextAttrs() = 0;
  virtual void applicationScreenSizeChanged(int /*newWidth*/, int /*newHeight*/) {}

  virtual LanguageType getCurrentLanguage() = 0;
  virtual Platform getTargetPlatform() = 0;

 protected:
  // Registers the new application as the instance; one per process.
  ApplicationProtocol();

 private:
  static ApplicationProtocol* _instance;
};

}  // namespace kite
