// The elements by their element type.
#ifndef CORVALT_ELEMENTS_ELEMENT_FACTORY_H_
#define CORVALT_ELEMENTS_ELEMENT_FACTORY_H_

namespace corvalt {

class CPQDIF_Element;

// 1 collection, 2 scalar, 3 vector; null for any other type. The caller
// owns the result.
CPQDIF_Element* NewElement(int type);

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_ELEMENT_FACTORY_H_
