#pragma once
/// \file
/// What the database UI benchmarks share: the toolkit started once for the
/// run, a node type of float attributes and a database of one node list.

#include "database/changes/Database.h"
#include "database/nodes/NodeContainer.h"
#include "database/nodes/Registry.h"
#include "database/tests/support/TestTypes.h"
#include "widgets/bench/BenchToolkit.h"

#include <stdexcept>
#include <string>

namespace dbui::bench {

/// Starts the toolkit on the first call; throws without a display.
inline void startToolkit()
{
    if (!wxUtils::bench::toolkitStarted())
        throw std::runtime_error("no display: run under xvfb-run");
}

/// The test node's Weight and Label, then `floats` float attributes named
/// `prefix` followed by their number, registered under `typeName`.
class FloatItemDef : public db::test::TestNodeDef {
public:
    FloatItemDef(const std::wstring& typeName, const std::wstring& prefix, int floats)
        : TestNodeDef(db::Registry::getInstance().getNewTypeID(), typeName)
    {
        for (int i = 0; i < floats; ++i)
            addFloat(prefix + std::to_wstring(i), 3 + i, 0, 0, 0.0f, -1e9f, 1e9f);
        db::Registry::getInstance().registerNodeDef(*this, L"bench", typeName);
    }
    ~FloatItemDef() override { db::Registry::getInstance().unregisterNodeDef(*this); }
};

/// A database holding one node list, "Nodes".
class BenchDatabaseDef : public db::DatabaseDef {
public:
    BenchDatabaseDef() { addAttributeDef(new db::NodeContainerDef(L"Nodes", db::Node::Def, 0, 0), 1); }
};

} // namespace dbui::bench
