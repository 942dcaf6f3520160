#pragma once
// The one instance of a game-logic class, made with `new` on first use and
// kept for the run; tests let go of it to start afresh. T befriends this
// class to keep its constructor private.
template <typename T>
class GameSingleton {
 public:
  static T* getInstance() {
    if (s_instance == nullptr) s_instance = new T();
    return s_instance;
  }
  // The instance when one exists; never makes one.
  static T* getInstanceIfExists() { return s_instance; }
  // Releases the instance; the next getInstance makes a new one.
  static void destroyInstance() {
    if (s_instance == nullptr) return;
    T* instance = s_instance;
    s_instance = nullptr;
    instance->release();
  }

 private:
  static inline T* s_instance = nullptr;
};
