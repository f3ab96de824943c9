#pragma once
/// \file
/// db::CompoundAttributeDef: a composite definition whose members are built
/// one by one through the builders below (each makes a definition of the
/// family and appends it). Making the compound itself is left to concrete
/// definitions (node definitions and the compounds of the libraries above).

#include "database/attributes/CompositeAttributeDef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace db {

class CompoundAttributeDef : public CompositeAttributeDef {
public:
    CompoundAttributeDef(const std::wstring& name, int flags, int units);

    const CompoundAttributeDef* asCompound() const override { return this; }
    CompoundAttributeDef* asCompound() override { return this; }
    bool isCompound() const override { return true; }
    unsigned getClassSize() const override;
    char getTypeCode() const override { return 'O'; }
    const wchar_t* getXMLTypeName() const override { return L"compound"; }

    // Member builders: `index` must be the next free index; `flags` and
    // `units` go to the new definition. The families' definitions are made
    // by their own headers; each builder is defined with its family.
    void addInt(const std::wstring& name, int index, int flags, int units, int defaultValue, int minimum,
                int maximum);
    void addBool(const std::wstring& name, int index, int flags, int units, bool defaultValue);
    void addEnum(const std::wstring& name, int index, int flags, const std::vector<std::wstring>& choices,
                 int units, int defaultValue);
    void addFloat(const std::wstring& name, int index, int flags, int units, float defaultValue, float minimum,
                  float maximum);
    void addDouble(const std::wstring& name, int index, int flags, int units, double defaultValue,
                   double minimum, double maximum);
    void addString(const std::wstring& name, int index, int flags, int units, const std::wstring& defaultValue);
    void addVector3(const std::wstring& name, int index, int flags, int units, const KQP::Vector3& defaultValue);
    void addMatrix34(const std::wstring& name, int index, int flags, int units,
                     const KQP::Matrix34& defaultValue);
    void addQuaternion(const std::wstring& name, int index, int flags, int units, const KQP::Quat& defaultValue);
    void addIntArray(const std::wstring& name, int index, int flags, int units, int defaultValue, int minimum,
                     int maximum);
    void addBoolArray(const std::wstring& name, int index, int flags, int units, bool defaultValue);
    void addEnumArray(const std::wstring& name, int index, int flags, const std::vector<std::wstring>& choices,
                      int units, int defaultValue);
    void addFloatArray(const std::wstring& name, int index, int flags, int units, float defaultValue,
                       float minimum, float maximum);
    void addDoubleArray(const std::wstring& name, int index, int flags, int units, double defaultValue,
                        double minimum, double maximum);
    void addStringArray(const std::wstring& name, int index, int flags, int units,
                        const std::wstring& defaultValue);
    void addVector3Array(const std::wstring& name, int index, int flags, int units,
                         const KQP::Vector3& defaultValue);
    void addMatrix34Array(const std::wstring& name, int index, int flags, int units,
                          const KQP::Matrix34& defaultValue);
    /// Adds an existing compound definition as member `index`; ownership
    /// passes to this definition.
    void addCompound(CompoundAttributeDef* def, int index);
    /// Adds a pointer member whose targets must be `T`s (a PointerDef<T>);
    /// defined in TypedPointer.h, which callers include.
    template <typename T>
    void addPointer(const std::wstring& name, int index, int flags, int units);

    /// How a compound of this definition builds its members in its member
    /// block (CompoundAttribute.h): member i from members[i].def at
    /// members[i].offset, the block `blockSize` bytes; `leaf` tells a member
    /// that is no composite (a composite definition makes composites, any
    /// other definition leaves). Every compound of a large load asked each
    /// member definition for its class size twice and for its kind once;
    /// the answers are kept here and worked out again when the member list
    /// has changed since.
    struct MemberLayout {
        struct Member {
            AttributeDef* def = nullptr;
            std::size_t offset = 0;
            bool leaf = false;
        };
        std::vector<Member> members;
        std::size_t blockSize = 0;
    };
    const MemberLayout& memberLayout();

protected:
    /// For node definitions, which carry their own AttributeType.
    CompoundAttributeDef(const std::wstring& name, AttributeType type, int flags, int units);

public:
    /// Appends any member definition (for subclasses that build members the
    /// builders do not cover: pointers, attribute arrays, node containers).
    using CompositeAttributeDef::addAttributeDef;

private:
    MemberLayout m_layout;
    /// memberListVersion() when m_layout was worked out; none yet at first.
    std::uint64_t m_layoutVersion = ~std::uint64_t(0);
};

} // namespace db
