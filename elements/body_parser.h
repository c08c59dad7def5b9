// The body parser: turns a decoded record body into elements under the
// record's root collection, reading nothing outside the body.
#ifndef CORVALT_ELEMENTS_BODY_PARSER_H_
#define CORVALT_ELEMENTS_BODY_PARSER_H_

#include <cstdint>

namespace corvalt {

class CPQDIF_Element;
class CPQDIF_E_Collection;

// Builds the elements that the parser finds; holds no data.
class PQController {
 public:
  virtual ~PQController() = default;
  // REQUIRES: body holds size bytes.
  virtual bool ParseBody(const uint8_t* body, int32_t size,
                         CPQDIF_E_Collection* root);
  virtual CPQDIF_Element* NewCollection(CPQDIF_E_Collection* parent, int index,
                                        const uint8_t* entry);
  virtual CPQDIF_Element* NewScalar(CPQDIF_E_Collection* parent, int index,
                                    const uint8_t* entry, int physicalType,
                                    const uint8_t* value);
  // REQUIRES: values holds count * PhysicalTypeSize(physicalType) bytes
  // whenever that size lies in the accepted range.
  virtual CPQDIF_Element* NewVector(CPQDIF_E_Collection* parent, int index,
                                    const uint8_t* entry, int physicalType,
                                    const int32_t* count,
                                    const uint8_t* values);
};

// One level of parsing: the collection block at `position`.
class BodyParser {
 public:
  BodyParser(PQController* controller, const uint8_t* body, int32_t size,
             int32_t position, CPQDIF_E_Collection* parent, int depth);
  bool ParseCollection();

 private:
  PQController* controller;
  const uint8_t* body;
  int32_t position;
  int32_t size;
  CPQDIF_E_Collection* parent;
  int depth;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_BODY_PARSER_H_
