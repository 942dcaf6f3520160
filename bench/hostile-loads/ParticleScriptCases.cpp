// 3D particle scripts whose emitted techniques ask for more than their
// budgets leave, and a system whose emitted clones each carry a Box
// renderer.
#include <string>

#include "CaseFiles.h"
#include "CaseWriters.h"

namespace hostile_loads {

// Ten techniques take 910 of the 1,000 emitted techniques; the eleventh
// asks for 100 more.
std::string techniquePastEmittedBudget(const std::string& folder) {
  return write(folder + "/past.pu",
               "system past {\n" + repeat(11, [](int t) {
                 return " technique t" + n(t) + " {\n  visual_particle_quota 1\n  emitted_technique_quota " +
                        n(t < 10 ? 91 : 100) + "\n  emitter Point e { emits technique_particle leaf }\n }\n";
               }) + " technique leaf {\n  visual_particle_quota 1\n }\n}\n");
}

// 100 clones, each emitting 100 clones of a technique whose Sphere
// renderer holds 40 spheres.
std::string nestedSphereClones(const std::string& folder) {
  return write(folder + "/nested.pu",
               "system nested {\n technique outer {\n  visual_particle_quota 1\n  emitted_technique_quota 100\n"
               "  emitter Point e { emits technique_particle middle }\n }\n"
               " technique middle {\n  visual_particle_quota 1\n  emitted_technique_quota 100\n"
               "  emitter Point e { emits technique_particle leaf }\n }\n"
               " technique leaf {\n  visual_particle_quota 40\n  renderer Sphere { }\n }\n}\n");
}

// 1,000 clones of a technique whose Box renderer holds 200 boxes.
std::string boxClonesLayout(const std::string& folder) {
  const std::string script = write(
      folder + "/boxes.pu",
      "system boxes {\n technique launcher {\n  visual_particle_quota 10\n  emitted_technique_quota 1000\n"
      "  emitter Point e {\n   emission_rate 1000\n   emits technique_particle carried\n  }\n }\n"
      " technique carried {\n  visual_particle_quota 200\n  renderer Box { }\n"
      "  emitter Point c { emission_rate 200 }\n }\n}\n");
  ksbwriter::TreeNode root = node("Node", "root");
  root.children.push_back(particle3D(script));
  return writeKsb(folder + "/boxes.ksb", root);
}

}  // namespace hostile_loads
