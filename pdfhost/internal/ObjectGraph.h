// A document's objects as plain data, for a writer that does not speak the
// engine (the companion module's linearizer builds its own objects from it).
//
// Every value is one entry of `values`, written depth first: an array is
// followed by its `size` items, a dictionary by `size` pairs of a key (a
// Name entry) and its value. Names, strings and reals keep their bytes in
// `text` (names with their leading '/', reals in the engine's own notation).
// A reference names an object by its index in `objects`; an index whose
// object is absent reads as null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

struct ObjectGraph {
    enum class Kind : uint8_t { Null, Boolean, Integer, Real, Name, String, Reference, Array, Dictionary };

    struct Value {
        Kind kind = Kind::Null;
        // Items of an array, pairs of a dictionary, bytes of a name, string
        // or real.
        uint32_t size = 0;
        // The integer, the boolean (0 or 1), the referenced object's index
        // or the offset of the bytes in `text`.
        int64_t number = 0;
    };

    struct Object {
        static constexpr size_t kAbsent = static_cast<size_t>(-1);
        // Index of the object's value in `values`; kAbsent: no such object.
        size_t value = kAbsent;
        // A stream: the value is its dictionary (without /Length) and the
        // data are its encoded bytes, as /Filter and /DecodeParms say.
        bool stream = false;
        const unsigned char* data = nullptr;
        size_t size = 0;
    };

    std::vector<Value> values;
    std::string text;
    std::vector<Object> objects;
    // The trailer's entries to write (/Root, /Info, /ID): a dictionary.
    size_t trailer = Object::kAbsent;
    // The header's version, such as "1.7".
    std::string version;
    // Keeps the stream data alive.
    std::vector<std::shared_ptr<const void>> owners;
};

}  // namespace pdfhost
