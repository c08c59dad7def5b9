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
  // REQUIRES: value holds PhysicalTypeSize(physicalType) bytes.
  virtual CPQDIF_Element* NewScalar(CPQDIF_E_Collection* parent, int index,
                                    const uint8_t* entry, int physicalType,
                                    const uint8_t* value);
  // REQUIRES: values holds count * PhysicalTypeSize(physicalType) bytes
  // whenever count is positive.
  virtual CPQDIF_Element* NewVector(CPQDIF_E_Collection* parent, int index,
                                    const uint8_t* entry, int physicalType,
                                    const int32_t* count,
                                    const uint8_t* values);

  // Vectors that NewVector refused for their size so far: data the file
  // holds that the tree does not.
  int DroppedVectors() const { return droppedVectors_; }
  // Collection blocks whose entries stopped being read part way (an entry
  // or item outside the body, too deep a nesting, the work budget spent):
  // the entries after the stop are not in the tree.
  int StoppedBlocks() const { return stoppedBlocks_; }
  void NoteStoppedBlock() { ++stoppedBlocks_; }

 protected:
  // Vectors take their values in place from the body instead of copies.
  bool borrowValues_ = false;

 private:
  int droppedVectors_ = 0;
  int stoppedBlocks_ = 0;
};

// A controller whose vectors borrow their values from the body instead of
// copying them: the body's owner keeps it unchanged while the tree lives,
// and a vector copies its values only when it is written.
class BorrowingController : public PQController {
 public:
  BorrowingController() { borrowValues_ = true; }
};

// The work limit of parsing a body of this size, in bytes of entries and
// values read.
int64_t ParseBudget(int32_t bodySize);

// One level of parsing: the collection block at `position`, at nesting
// depth `depth` (0 for the root). `budget` is shared by every level of one
// body: the bytes of entries and values the parse may still read.
class BodyParser {
 public:
  BodyParser(PQController* controller, const uint8_t* body, int32_t size,
             int32_t position, CPQDIF_E_Collection* parent, int depth,
             int64_t* budget);
  bool ParseCollection();

 private:
  // What one entry does to the parsing of its block.
  enum class Step { kNext, kStop };
  Step ParseCollectionEntry(int index, const uint8_t* entry, bool* result);
  Step ParseScalarEntry(int index, const uint8_t* entry, bool* result);
  Step ParseVectorEntry(int index, const uint8_t* entry, bool* result);
  // Takes n bytes from the budget; false when it does not hold them.
  bool Spend(int64_t n);

  PQController* controller;
  const uint8_t* body;
  int32_t position;
  int32_t size;
  CPQDIF_E_Collection* parent;
  int depth;
  int64_t* budget;
};

}  // namespace corvalt

#endif  // CORVALT_ELEMENTS_BODY_PARSER_H_
