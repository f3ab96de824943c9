#pragma once
/// \file
/// db::Saver: the base of every saver. A saver writes one attribute with
/// everything below it to a stream. The base owns the options and the
/// exclusion of attributes, and decides which members a save writes; the
/// derived classes write the format in doSave().
///
/// A saver serves one save. It does not close its stream: after a
/// successful save the caller finishes a file stream with
/// FileOutputStream::close() and checks its answer. When a save into a
/// FileOutputStream fails, the saver discards the output, so the previous
/// file stays as it was and a later close() answers false.

#include "database/base/Forward.h"

#include <vector>

namespace db {

/// Bits of the options given to every saver.
enum SaverOptions {
    /// Members are written even when they hold their default value.
    SaverWriteDefaults = 1,
    /// Binary: the header names "ContainsRuntimeIDs" and every record
    /// carries a runtime identifier.
    SaverContainsRuntimeIDs = 2,
    /// XML: no line breaks and no indentation (same bit as above).
    SaverCompact = 2
};

class Saver {
public:
    /// Decides whether an attribute is left out of a save.
    using ExcludeStrategy = bool (*)(Attribute*);

    /// Keeps `stream` (not owned) and `options`; no exclude strategy, no
    /// excluded attribute.
    Saver(OutputStream& stream, int options);
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    virtual ~Saver();

    /// Writes `attribute` and everything below it. A null attribute logs
    /// "Saver::save() failed. Null attribute passed in"; a file stream that
    /// could not be opened logs "Failed to write file '<path>': <reason>"
    /// (FileOutputStream::discard), any other unusable stream "File is not
    /// OK to write to"; each answers false. Otherwise the answer
    /// of doSave(): false as soon as any write failed (a FileOutputStream is
    /// then discarded).
    bool save(Attribute* attribute);
    bool save(Attribute& attribute) { return save(&attribute); }

    /// Replaces the exclude strategy (null removes it).
    void setExcludeStrategy(ExcludeStrategy strategy) { m_excludeStrategy = strategy; }
    /// true: adds `attribute` to the excluded list (once); false: removes it.
    void exclude(Attribute* attribute, bool excluded);
    /// True when `attribute` is in the excluded list or marked as
    /// referenced; otherwise the exclude strategy's answer (false without one).
    bool isExcluded(Attribute* attribute) const;
    /// True when any of the bits is set.
    bool hasOption(int bits) const { return (m_options & bits) != 0; }

    /// Whether a save writes `member` of `composite`: a node's member is left
    /// out when excluded, or (without SaverWriteDefaults) when it is static
    /// and holds its default value; a compound's member (without
    /// SaverWriteDefaults) when it holds its default value; a node
    /// container's node when excluded. Array elements are always written.
    bool shouldWriteMember(CompositeAttribute& composite, Attribute& member) const;

protected:
    /// Writes `attribute` (the save root) and its descendants.
    virtual bool doSave(Attribute& attribute) = 0;

    OutputStream& getStream() const { return m_stream; }

private:
    ExcludeStrategy m_excludeStrategy = nullptr;
    OutputStream& m_stream;
    int m_options;
    std::vector<Attribute*> m_excluded;
};

} // namespace db
