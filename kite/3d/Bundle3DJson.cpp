// The text form's section readers. Until they are written every request on
// a .k3t file answers false.
#include "3d/Bundle3D.h"

namespace kite {

bool Bundle3D::loadMeshDatasJsonOld(MeshDatas& /*meshDatas*/) { return false; }
bool Bundle3D::loadMeshDatasJson(MeshDatas& /*meshDatas*/) { return false; }
bool Bundle3D::loadMaterialsJsonBase(MaterialDatas& /*materialDatas*/) { return false; }
bool Bundle3D::loadMaterialsJsonTextureNames(MaterialDatas& /*materialDatas*/) { return false; }
bool Bundle3D::loadMaterialsJson(MaterialDatas& /*materialDatas*/) { return false; }
bool Bundle3D::loadNodesJson(NodeDatas& /*nodeDatas*/) { return false; }
bool Bundle3D::loadSkinDataJson(SkinData* /*skinData*/) { return false; }
bool Bundle3D::loadAnimationDataJson(const std::string& /*id*/, Animation3DData* /*animationData*/) { return false; }

}  // namespace kite
