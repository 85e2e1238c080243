#include "engine/store/store.h"

#include <cmath>
#include <limits>

#include "engine/core/number_text.h"

namespace engine {

namespace {

// The double a listing should show for a float: the shortest decimal that reads back as the
// same float, widened. Falls back to the plain widening in the rare case where rounding that
// decimal to a double and then to a float would not give the float back.
double widen_shortest(float v) {
    double d = 0;
    if (!read_number(shortest_text(v), d) || static_cast<float>(d) != v) return static_cast<double>(v);
    return d;
}

}  // namespace

const char* store_type_name(StoreType t) {
    switch (t) {
        case StoreType::Int: return "int";
        case StoreType::Float: return "float";
        case StoreType::Text: return "text";
    }
    return "int";
}

int StoreEntry::as_int() const {
    switch (type) {
        case StoreType::Int: return int_value;
        case StoreType::Float: {
            if (std::isnan(float_value)) return 0;
            double t = std::trunc(float_value);
            if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
            if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
            return static_cast<int>(t);
        }
        case StoreType::Text: return 0;
    }
    return 0;
}

float StoreEntry::as_float() const {
    switch (type) {
        case StoreType::Int: return static_cast<float>(int_value);
        case StoreType::Float: return static_cast<float>(float_value);
        case StoreType::Text: return 0.f;
    }
    return 0.f;
}

std::string StoreEntry::as_text() const { return type == StoreType::Text ? text_value : std::string(); }

StoreEntry StoreEntry::of_int(std::string key, int v) {
    StoreEntry e;
    e.key = std::move(key);
    e.type = StoreType::Int;
    e.int_value = v;
    return e;
}

StoreEntry StoreEntry::of_float(std::string key, float v) {
    if (std::isnan(v)) v = 0.f;
    else if (std::isinf(v)) v = v > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    StoreEntry e;
    e.key = std::move(key);
    e.type = StoreType::Float;
    e.float_value = widen_shortest(v);
    return e;
}

StoreEntry StoreEntry::of_text(std::string key, std::string v) {
    StoreEntry e;
    e.key = std::move(key);
    e.type = StoreType::Text;
    e.text_value = std::move(v);
    return e;
}

}  // namespace engine
