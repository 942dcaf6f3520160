#pragma once
// The root node the director runs. A scene owns the cameras that render it
// (cameras join its list when they enter its tree) and a default camera it
// creates itself, which follows the director's projection. Each frame the
// director asks it to step its 3D physics world and navigation mesh, when
// attached, and then to render itself once per visible camera.
#include <string>
#include <vector>

#include "base/Node.h"

namespace kite {

class Camera;
class EventCustom;
class EventListenerCustom;
class Light;
class NavMesh;
class Physics3DWorld;
class Renderer;

class Scene : public Node {
 public:
  // A new autoreleased scene the size of the window, or null.
  static Scene* create();

  Scene();
  ~Scene() override;

  // Content size = the director's window size.
  bool init() override;
  std::string getDescription() const override;

  using Node::addChild;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  // Keeps the default camera as the one child left.
  void removeAllChildren() override;

  // The cameras in render order once the scene has rendered.
  const std::vector<Camera*>& getCameras() const { return _cameras; }
  Camera* getDefaultCamera() const { return _defaultCamera; }
  // The lights 3D meshes read; the engine itself never adds one.
  const std::vector<Light*>& getLights() const { return _lights; }

  // Reconfigures the default camera for the director's new projection.
  void onProjectionChanged(EventCustom* event);

  // Renders the tree once per visible camera, lowest render order first.
  virtual void render(Renderer* renderer);
  // Steps the attached 3D physics world, then the navigation mesh.
  virtual void stepPhysicsAndNavigation(float deltaTime);

 protected:
  friend class Camera;

  // A 2D physics world would take the subtree's bodies here; none is ever
  // attached to a scene.
  void addChildToPhysicsWorld(Node* child);

  std::vector<Camera*> _cameras;  // not retained
  Camera* _defaultCamera = nullptr;
  bool _cameraOrderDirty = true;
  EventListenerCustom* _event = nullptr;
  std::vector<Light*> _lights;  // not retained

  // Never attached by the engine itself; each holds one reference when set.
  Physics3DWorld* _physics3DWorld = nullptr;
  Camera* _physics3dDebugCamera = nullptr;
  NavMesh* _navMesh = nullptr;
  Camera* _navMeshDebugCamera = nullptr;  // not retained
};

}  // namespace kite
