// A list of fixed-size values whose bytes all lie in memory is decoded from
// there; any other is read value by value through the stream. Both must
// give the same list, bit for bit, leave the stream at the same place and
// fail alike on a short stream.

#include "database/attributes/BoolAttribute.h"
#include "database/attributes/DoubleAttribute.h"
#include "database/attributes/FloatAttribute.h"
#include "database/attributes/IntAttribute.h"
#include "database/attributes/Matrix34Attribute.h"
#include "database/attributes/QuaternionAttribute.h"
#include "database/attributes/Vector3Attribute.h"
#include "database/formats/LoaderBinary.h"
#include "database/streams/MemoryBlock.h"
#include "database/streams/MemoryInputStream.h"
#include "database/streams/MemoryOutputStream.h"
#include "database/tests/support/BinaryBytes.h"
#include "database/tests/support/FamilyTestSupport.h"
#include "database/tests/support/FormatTestTree.h"
#include "database/tests/support/TestLogger.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace db {
namespace {

using test::i32;

/// What a read left: its answer, the list's bytes, the bytes left unread
/// and whether it logged.
struct ListRead {
    bool ok = false;
    std::string list;
    std::string rest;
    bool logged = false;
    bool operator==(const ListRead&) const = default;
};

template <typename Value>
std::string listBytes(const std::vector<Value>& list)
{
    if constexpr (std::is_same_v<Value, bool>) {
        std::string bytes;
        for (bool b : list)
            bytes += b ? '1' : '0';
        return bytes;
    } else {
        // Whole values, the fourth components of vectors and rows included.
        return std::string(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(Value));
    }
}

std::string unreadOf(InputStream& in)
{
    std::string rest;
    char c = 0;
    while (in.read(&c, 1) == 1)
        rest += c;
    return rest;
}

/// Reads `bytes` into a new list attribute of `def` through `in`.
template <typename Array>
ListRead readList(AttributeDef& def, InputStream& in)
{
    test::TestLogger logger;
    std::unique_ptr<Array> array = test::make<Array>(def);
    LoaderBinary loader(in, 0, nullptr);
    ListRead read;
    read.ok = array->readValueBinary(in, loader, L"", 1);
    read.list = listBytes(array->getStoredList());
    read.rest = unreadOf(in);
    read.logged = !logger.lines.empty();
    return read;
}

/// The read from a memory block (decoded from memory) and the read through
/// a stream that holds nothing in memory must agree.
template <typename Array>
void expectReadsAgree(AttributeDef& def, const std::string& bytes, bool expectOK, const std::string& what)
{
    SCOPED_TRACE(what);
    MemoryBlock block;
    ASSERT_TRUE(block.ensureSpace(static_cast<unsigned>(bytes.size()) + 1));
    std::memcpy(block.getInsertionPoint(), bytes.data(), bytes.size());
    block.incrementUsedSize(static_cast<unsigned>(bytes.size()));
    MemoryInputStream inMemory(block);
    unsigned unread = 0;
    EXPECT_NE(inMemory.getUnreadData(unread), nullptr);
    test::BytesInputStream throughReads(bytes);
    const ListRead fast = readList<Array>(def, inMemory);
    const ListRead general = readList<Array>(def, throughReads);
    EXPECT_EQ(fast.ok, expectOK);
    EXPECT_EQ(fast.logged, !expectOK);
    EXPECT_TRUE(fast == general);
}

std::string floatBits(std::uint32_t bits) { return i32(static_cast<std::int32_t>(bits)); }

/// The bytes of `count` values, the first few unusual patterns: a NaN with
/// a payload, -0, the smallest denormal, infinity; then ordinary ones.
std::string floatRun(unsigned count)
{
    const std::uint32_t special[] = {0x7FC01234u, 0x80000000u, 0x00000001u, 0x7F800000u};
    std::string bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes += floatBits(i < 4 ? special[i] : std::bit_cast<std::uint32_t>(static_cast<float>(i) * 0.25f - 3.0f));
    return bytes;
}

std::string doubleRun(unsigned count)
{
    const std::uint64_t special[] = {0x7FF8000000000123ull, 0x8000000000000000ull, 1ull};
    std::string bytes;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint64_t bits = i < 3 ? special[i] : std::bit_cast<std::uint64_t>(i * 1e-3 - 7.0);
        bytes += i32(static_cast<std::int32_t>(bits & 0xFFFFFFFFu)) + i32(static_cast<std::int32_t>(bits >> 32));
    }
    return bytes;
}

std::string intRun(unsigned count)
{
    std::string bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes += i32(i == 0 ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(i * 7919) - 5000);
    return bytes;
}

std::string boolRun(unsigned count)
{
    std::string bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes += static_cast<char>(i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 0x80)); // any non-zero byte is true
    return bytes;
}

TEST(ListBytesRead, ListsInMemoryDecodeAsReadsValueByValue)
{
    IntArrayAttributeDef ints(L"Ints", 0, 0, 0, -10, 10);
    BoolArrayAttributeDef bools(L"Bools", 0, 0, false);
    FloatArrayAttributeDef floats(L"Floats", 0, 0, 0.0f, -1.0f, 1.0f);
    DoubleArrayAttributeDef doubles(L"Doubles", 0, 0, 0.0, -1.0, 1.0);
    Vector3ArrayAttributeDef vectors(L"Vectors", 0, 0, KQP::Vector3(0.0f, 0.0f, 0.0f));
    QuaternionArrayAttributeDef turns(L"Turns", 0, 0, KQP::Quat(0.0f, 0.0f, 0.0f, 1.0f));
    Matrix34ArrayAttributeDef frames(L"Frames", 0, 0, KQP::Matrix34(1));

    // The values are not clamped by either read; past 1024 values the
    // general read grows its list beyond the room it took ahead.
    struct Family {
        const char* name;
        std::function<void(const std::string&, bool, const std::string&)> agree;
        std::function<std::string(unsigned)> values;
    };
    const Family families[] = {
        {"int", [&](auto& b, bool ok, auto& w) { expectReadsAgree<IntArrayAttribute>(ints, b, ok, w); }, intRun},
        {"bool", [&](auto& b, bool ok, auto& w) { expectReadsAgree<BoolArrayAttribute>(bools, b, ok, w); }, boolRun},
        {"float", [&](auto& b, bool ok, auto& w) { expectReadsAgree<FloatArrayAttribute>(floats, b, ok, w); },
         floatRun},
        {"double", [&](auto& b, bool ok, auto& w) { expectReadsAgree<DoubleArrayAttribute>(doubles, b, ok, w); },
         doubleRun},
        {"vector", [&](auto& b, bool ok, auto& w) { expectReadsAgree<Vector3ArrayAttribute>(vectors, b, ok, w); },
         [](unsigned n) { return floatRun(3 * n); }},
        {"quaternion",
         [&](auto& b, bool ok, auto& w) { expectReadsAgree<QuaternionArrayAttribute>(turns, b, ok, w); },
         [](unsigned n) { return floatRun(4 * n); }},
        {"matrix", [&](auto& b, bool ok, auto& w) { expectReadsAgree<Matrix34ArrayAttribute>(frames, b, ok, w); },
         [](unsigned n) { return floatRun(12 * n); }},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        for (unsigned count : {0u, 1u, 5u, 1500u})
            family.agree(i32(static_cast<std::int32_t>(count)) + family.values(count) + "tail", true,
                         std::to_string(count) + " values and more bytes");
        // A short stream: the last value is cut, or the count is far above
        // the data present.
        const std::string three = family.values(3);
        family.agree(i32(3) + three.substr(0, three.size() - 1), false, "last value cut");
        family.agree(i32(0x7FFFFFFF) + three, false, "huge count");
        family.agree(i32(-1) + three, false, "negative count");
    }
}

} // namespace
} // namespace db
