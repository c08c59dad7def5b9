// Tests of element creation by element type.
#include "elements/element_factory.h"

#include <gtest/gtest.h>

#include "elements/element.h"

namespace corvalt {
namespace {

// Checks that the factory maps types 1 to 3 to fresh elements with no owner, a zero tag and
// physical type 0, and gives null for other numbers.
TEST(ElementFactory, CreatesElementsByType) {
  for (int type = 1; type <= 3; ++type) {
    CPQDIF_Element* element = NewElement(type);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetElementType(), type);
    EXPECT_EQ(element->GetPhysicalType(), 0);
    EXPECT_EQ(element->GetOwner(), nullptr);
    EXPECT_EQ(element->GetTag(), GUID{});
    delete element;
  }
  const int kOtherTypes[] = {0, 4, -1, 255};
  for (int type : kOtherTypes) {
    EXPECT_EQ(NewElement(type), nullptr) << type;
  }
}

TEST(ElementFactory, BaseElementHasNoElementType) {
  CPQDIF_Element element;
  EXPECT_EQ(element.GetElementType(), -1);
  // A new element has physical type 0, whose size is given as one byte.
  EXPECT_EQ(element.GetTypeSize(), 1);
}

}  // namespace
}  // namespace corvalt
