/*
 * Tests creating objects by class name through the factory singleton, where constructing a TInfo
 * registers a name with its creation function. It covers a class registered by a static
 * initialiser in another file, duplicate and unknown names, and names whose TInfo object has gone
 * out of scope. Each result is compared by the type name of the created object.
 */
#include "base/ObjectFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "base/Ref.h"

namespace kite {
namespace {

class FactoryMadeA : public Ref {};
class FactoryMadeB : public Ref {};

Ref* makeA() { return new FactoryMadeA(); }
Ref* makeB() { return new FactoryMadeB(); }

// Takes over the new object's reference and reports its dynamic type.
std::string createdTypeName(const std::string& className) {
  Ref* object = ObjectFactory::getInstance()->createObject(className);
  if (!object) return "null";
  const std::string name = typeid(*object).name();
  object->release();
  return name;
}

TEST(ObjectFactoryTest, ClassRegisteredAtStaticInitialisationIsCreatedByName) {
  // Registered from an archive of its own, which nothing here refers to.
  EXPECT_NE(createdTypeName("StaticallyRegisteredProbe").find("StaticallyRegisteredProbe"), std::string::npos);
}

TEST(ObjectFactoryTest, FirstRegistrationOfANameWins) {
  ObjectFactory::TInfo first("FactoryTestDuplicate", &makeA);
  ObjectFactory::TInfo second("FactoryTestDuplicate", &makeB);
  // The second registration under the same name is ignored, so makeA still does the creating.
  EXPECT_EQ(createdTypeName("FactoryTestDuplicate"), typeid(FactoryMadeA).name());
}

TEST(ObjectFactoryTest, UnknownNamesGiveNullAndStayFreeToRegister) {
  // Empty and unregistered names both give null, and a later registration of such a name still
  // works.
  EXPECT_EQ(ObjectFactory::getInstance()->createObject(""), nullptr);
  EXPECT_EQ(ObjectFactory::getInstance()->createObject("FactoryTestLate"), nullptr);
  ObjectFactory::TInfo late("FactoryTestLate", &makeB);
  EXPECT_EQ(createdTypeName("FactoryTestLate"), typeid(FactoryMadeB).name());
}

TEST(ObjectFactoryTest, RecordOutlivesTheRegisteringObjectAndFunctionObjectsWork) {
  {
    ObjectFactory::TInfo scoped("FactoryTestScoped", &makeA);
    ObjectFactory::TInfo byLambda("FactoryTestLambda", ObjectFactory::InstanceFunc([] { return makeB(); }));
  }
  // Both names stay registered after their TInfo objects are destroyed, and the wrapped lambda is
  // called like a plain function.
  EXPECT_EQ(createdTypeName("FactoryTestScoped"), typeid(FactoryMadeA).name());
  EXPECT_EQ(createdTypeName("FactoryTestLambda"), typeid(FactoryMadeB).name());
}

}  // namespace
}  // namespace kite
