#pragma once
/// \file
/// db::Loader: the base of every loader. A loader reads one stream, either
/// into a new node (load()) or into an existing attribute (load(target)).
/// The base owns what all formats share: the options, the change block
/// around a load into a database, the reset of the target, the versioning
/// hook and the first checks with their messages. Derived classes read the
/// format in doLoad().
///
/// A loader serves one load: it is constructed over a stream, used once and
/// destroyed. The node that load() answers belongs to the caller.

#include "database/base/Forward.h"

#include <memory>
#include <string>

namespace db {

class FirstErrorKept;
class VersioningStrategy;

/// Bits of the options given to every loader.
enum LoaderOptions {
    /// A load into an existing attribute does not reset it first.
    LoaderKeepValues = 1,
    /// Path references are not resolved after the load.
    LoaderNoReferenceResolution = 2,
    /// A failed resolution of path references fails the load.
    LoaderStrictReferences = 4,
    /// No change block is opened on the target's database.
    LoaderNoChangeBlock = 8
};

class Loader {
public:
    /// Keeps `stream` (not owned) and `options`. A given `resolver` is used
    /// and never deleted; with null the loader makes its own, which it
    /// deletes. The pointer readers register their references with it.
    Loader(InputStream& stream, int options, ReferenceResolver* resolver);
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    virtual ~Loader();

    /// Reads a new node. Answers it (the caller owns it) or null: an unusable
    /// stream logs "Stream is not OK to read from"; a failed read logs its
    /// own message. Unless LoaderNoReferenceResolution is set, the path
    /// references below the node are resolved; when that fails and
    /// LoaderStrictReferences is set, the node is deleted and null answered.
    /// The versioning hook is not called on this path.
    virtual Node* load();
    /// False for null (the stream is not touched); else load(*target).
    virtual bool load(Attribute* target);
    /// Reads the stream into `target`. Inside a database (and without
    /// LoaderNoChangeBlock) the load runs in a change block labelled "Load"
    /// that is cancelled when the load fails. Unless LoaderKeepValues is
    /// set, the target is reset to its default first. Path references below
    /// the target are resolved as for load().
    virtual bool load(Attribute& target);

    /// Why the last load failed: the parse error of the XML loaders, else
    /// the first error line the load logged (empty after a success).
    const std::wstring& getErrorMessage() const { return m_errorMessage; }
    /// The product identifier and version stored in the loaded document
    /// (XML only; empty for binary streams).
    const std::wstring& getPersistedProductID() const { return m_persistedProductID; }
    const std::wstring& getPersistedProductVersion() const { return m_persistedProductVersion; }
    /// The resolver in use (never null).
    ReferenceResolver* getReferenceResolver() const { return m_resolver; }
    VersioningStrategy* getVersioningStrategy() const { return m_versioningStrategy; }
    /// Sets the strategy (not owned; null removes it).
    void setVersioningStrategy(VersioningStrategy* strategy) { m_versioningStrategy = strategy; }
    /// True when any of the bits is set.
    bool hasOption(int bits) const { return (m_options & bits) != 0; }
    /// The node the load produced or loads into; null before a load.
    Node* getLoadedNode() const { return m_loadedNode; }

protected:
    /// Reads the stream into a new node and stores it as the loaded node.
    virtual bool doLoad() = 0;
    /// Reads the stream into `target`.
    virtual bool doLoad(Attribute& target) = 0;
    /// Called after a load into an existing attribute when the document is
    /// older than the running product; the base answers true.
    virtual bool invokeVersioningSystem();
    /// Checks that can refuse a load into `target` before anything of the
    /// target changes (the base accepts everything). A refusal must log.
    virtual bool canLoadInto(Attribute& target);

    InputStream& getStream() const { return m_stream; }
    void setLoadedNode(Node* node) { m_loadedNode = node; }
    void setErrorMessage(const std::wstring& message) { m_errorMessage = message; }
    void setPersistedProductID(const std::wstring& id) { m_persistedProductID = id; }
    void setPersistedProductVersion(const std::wstring& version) { m_persistedProductVersion = version; }
    void setVersioningNeeded(bool needed) { m_versioningNeeded = needed; }
    bool isVersioningNeeded() const { return m_versioningNeeded; }

private:
    /// Takes the first error the load logged as its reason, unless it has one.
    void keepReason(const FirstErrorKept& errors);
    /// Resolves the path references below `root` unless the options say
    /// not to; false only when that failed under LoaderStrictReferences.
    bool resolveReferences(Attribute& root);

    InputStream& m_stream;
    int m_options;
    std::wstring m_errorMessage;
    std::unique_ptr<ReferenceResolver> m_ownResolver;
    ReferenceResolver* m_resolver;
    Node* m_loadedNode = nullptr;
    std::wstring m_persistedProductID;
    std::wstring m_persistedProductVersion;
    VersioningStrategy* m_versioningStrategy = nullptr;
    bool m_versioningNeeded = false;
};

} // namespace db
