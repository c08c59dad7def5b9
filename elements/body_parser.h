// The body parser: turns a decoded record body into elements under the
// record's root collection, reading nothing outside the body.
#ifndef CORVALT_ELEMENTS_BODY_PARSER_H_
#define CORVALT_ELEMENTS_BODY_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvalt {

class CPQDIF_Element;
class CPQDIF_E_Collection;
class ElementArena;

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

  // The collection block of parent begins and ends: the children made in
  // between are put in tag order (equal tags in file order) once, at the
  // end, however the block ends. BeginBlock gives what EndBlock takes.
  size_t BeginBlock(CPQDIF_E_Collection* parent);
  void EndBlock(CPQDIF_E_Collection* parent, size_t first);
  // Whether the element arena refused an element for its limit: the
  // parse ends there.
  bool Exhausted() const;

 protected:
  // Vectors take their values in place from the body instead of copies.
  bool borrowValues_ = false;
  // Where the elements go when set: each in the arena, the children of a
  // block gathered until the block ends and then lent one exactly sized
  // array in the arena, so that no element or child list is allocated on
  // its own and no list grows.
  ElementArena* arena_ = nullptr;

 private:
  // A new element of type T, on the heap or in the arena (null when the
  // arena refuses it).
  template <typename T>
  T* Make();
  // Gives the new child to parent: added, or gathered for its block.
  void Place(CPQDIF_E_Collection* parent, CPQDIF_Element* child);

  int droppedVectors_ = 0;
  int stoppedBlocks_ = 0;
  // The children gathered for the blocks being parsed, innermost last.
  std::vector<CPQDIF_Element*> gathered_;
};

// A controller whose vectors borrow their values from the body instead of
// copying them: the body's owner keeps it unchanged while the tree lives,
// and a vector copies its values only when it is written.
// With an arena, the elements are made in it (see PQController): the
// arena and the body outlive the tree, and the tree is destroyed before the
// arena is cleared.
class BorrowingController : public PQController {
 public:
  explicit BorrowingController(ElementArena* arena = nullptr) {
    borrowValues_ = true;
    arena_ = arena;
  }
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
