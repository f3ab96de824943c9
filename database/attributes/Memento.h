#pragma once
/// \file
/// db::Memento: the state of one attribute captured at its first change in
/// a change block, with a field for every kind of value; each family uses
/// its own fields. A new memento is empty; mementos are copied by value.

#include "database/base/Forward.h"
#include "numerics/Math3D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {

class Memento {
public:
    Attribute* attribute = nullptr;     ///< the attribute the memento belongs to
    bool kept = false;                  ///< kept to the block's end though unchanged
    Attribute* pointerTarget = nullptr; ///< pointer attributes
    bool boolValue = false;
    int intValue = 0;
    int intMinimum = 0; ///< limits of a dynamic int's own definition
    int intMaximum = 0;
    float floatValue = 0.0f;
    float floatMinimum = 0.0f;
    float floatMaximum = 0.0f;
    double doubleValue = 0.0;
    double doubleMinimum = 0.0;
    double doubleMaximum = 0.0;
    std::wstring stringValue;
    std::wstring name; ///< the name of a dynamic attribute
    KQP::Vector3 vector3Value{0.0f, 0.0f, 0.0f};
    KQP::Matrix34 matrix34Value{KQP::Vector3(0, 0, 0), KQP::Vector3(0, 0, 0), KQP::Vector3(0, 0, 0),
                                KQP::Vector3(0, 0, 0)};
    KQP::Quat quaternionValue{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Attribute*> memberList; ///< composites: members in index order
    unsigned boolCount = 0;             ///< bool arrays: element count
    std::vector<std::uint32_t> boolWords; ///< bool arrays: packed bits
    std::vector<int> intList;
    std::vector<float> floatList;
    std::vector<double> doubleList;
    std::vector<KQP::Matrix34> matrix34List;
    std::vector<std::wstring> stringList;
    std::vector<KQP::Vector3> vector3List;
    std::vector<KQP::Quat> quaternionList;
};

} // namespace db
