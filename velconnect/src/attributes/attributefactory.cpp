/*
 * Provides the process-wide attribute factory, which builds modifiable attribute collections and
 * exposes a codec registry and a registry of named transformations. The codec registry maps
 * attribute names to codecs, either per connection class or as defaults, and guards both maps with
 * one mutex, so registrations and lookups may come from any thread. The transformation registry is
 * filled once in the factory's constructor and only read afterwards. Every collection the factory
 * creates holds the same codec registry, and its Set looks the codec up at call time, so a codec
 * registered later also applies to collections created earlier.
 */
#include "attributecollection.h"

#include "velconnect/attributes/attributecollectionadapter.h"

#include "core/connectorsbase.h"

#include <map>
#include <mutex>

namespace Connect {
namespace {
const char* const kSource = "connectors/velconnect/main/db/AttributeFactory";

class AttributeCodecRegistry final : public RefCounted<IAttributeCodecRegistry> {
public:
    RefCntPtr<IAttributeCodec> GetCodec(const TString& connectionClass,
                                        const TString& attributeName) const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A class with codecs of its own uses only those.
        const auto cls = m_classCodecs.find(connectionClass);
        // The defaults are consulted only when the class has no map at all: if class "x"
        // registered only a "port" codec, GetCodec("x", "user") returns null even when a default
        // "user" codec exists.
        const CodecMap& codecs = cls != m_classCodecs.end() ? cls->second : m_defaultCodecs;
        const auto it = codecs.find(attributeName);
        return it == codecs.end() ? RefCntPtr<IAttributeCodec>() : it->second;
    }

    RefCntPtr<IAttributeCodec> RegisterCodec(const TString& attributeName,
                                             RefCntPtr<IAttributeCodec> codec) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return Store(m_defaultCodecs, attributeName, std::move(codec));
    }

    RefCntPtr<IAttributeCodec> RegisterCodec(const TString& connectionClass, const TString& attributeName,
                                             RefCntPtr<IAttributeCodec> codec) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // operator[] creates the class's map on its first registration, and from then on that
        // class never falls back to the default codecs for any attribute name.
        return Store(m_classCodecs[connectionClass], attributeName, std::move(codec));
    }

private:
    using CodecMap = std::unordered_map<TString, RefCntPtr<IAttributeCodec>>;

    static RefCntPtr<IAttributeCodec> Store(CodecMap& codecs, const TString& name,
                                            RefCntPtr<IAttributeCodec> codec) {
        // Returns the codec previously stored under the name, or null when the name is new;
        // registering a null codec still leaves an entry, which GetCodec then answers with null.
        RefCntPtr<IAttributeCodec>& slot = codecs[name];
        return std::exchange(slot, std::move(codec));
    }

    mutable std::mutex m_mutex;
    std::unordered_map<TString, CodecMap> m_classCodecs;
    CodecMap m_defaultCodecs;
};

// Filled by the factory's one-time construction and only read afterwards, so it needs no lock.
class AttributesTransformationRegistry final : public RefCounted<IAttributesTransformationRegistry> {
public:
    RefCntPtr<IAttributesTransformation> GetTransformation(const TString& name) const override {
        const auto it = m_transformations.find(name);
        return it == m_transformations.end() ? RefCntPtr<IAttributesTransformation>() : it->second;
    }

    // Keeps an existing entry of the same name.
    bool Register(const TString& name, RefCntPtr<IAttributesTransformation> transformation) {
        // emplace never replaces, so a second registration under a taken name returns false and
        // its transformation is dropped.
        return m_transformations.emplace(name, std::move(transformation)).second;
    }

private:
    std::map<TString, RefCntPtr<IAttributesTransformation>> m_transformations;
};

// Brings attributes written in older forms into the current form, through the connectors-base library's
// protocol utilities. Works on its own copy: the given collection is not changed.
class LegacyNormalizer final : public RefCounted<IAttributesTransformation> {
public:
    RefCntPtr<IAttributeCollection> Apply(const IAttributeCollection& attrs) const override {
        // Works on a plain map copy, which the protocol utilities rewrite in place; the caller's
        // collection stays unchanged.
        ConnectionAttributeMap map = AttributeCollectionAdapter(attrs).GetMap();
        const std::unique_ptr<IProtocolUtils> protocolUtils =
            ObjectFactoryUtils::CreateObjectAs<IProtocolUtils>(ConnectorsBase::kFactoryId,
                                                               ConnectorsBase::kProtocolUtilsId);
        // A missing protocol-utils object is reported as a logic error rather than passed over
        // silently.
        VEL_LOGIC_ASSERT(protocolUtils != nullptr, "protocolUtils", kSource);
        protocolUtils->NormalizeConnectionAttributes(map);
        // The result is a plain read-only collection built from the normalized map, not a
        // modifiable one.
        return new AttributeCollection(map);
    }
};

// Strips the server and the credentials from a connection description. A modifiable collection is changed
// in place (and returned); any other collection is left as it is and a scrubbed copy is returned.
class QuillConnectionScrubber final : public RefCounted<IAttributesTransformation> {
public:
    RefCntPtr<IAttributeCollection> Apply(const IAttributeCollection& attrs) const override {
        // Collections made by this factory answer the modifiable interface through QueryInterface,
        // so for them the scrub changes the given collection itself.
        RefCntPtr<IModifiableAttributeCollection> target =
            QueryInterfaceAs<IModifiableAttributeCollection>(attrs);
        if (!target)
            target = GetAttributeFactory().CreateModifiable(attrs);
        static const TString kScrubbed[] = {"server",         "port",     "connection",
                                            "authentication", "username", "password"};
        // Remove returns null for a name that is absent, so names missing from the description are
        // simply skipped.
        for (const TString& name : kScrubbed)
            target->Remove(name);
        return target;
    }
};

class AttributeFactory final : public IAttributeFactory {
public:
    AttributeFactory() : m_codecs(new AttributeCodecRegistry) {
        // Built as the concrete type to reach Register, which the interface lacks; once stored as
        // the interface pointer, no further registrations are possible.
        RefCntPtr<AttributesTransformationRegistry> transformations(new AttributesTransformationRegistry);
        transformations->Register(kLegacyNormalizeTransformation, new LegacyNormalizer);
        transformations->Register(kScrubQuillConnectionTransformation, new QuillConnectionScrubber);
        m_transformations = transformations;
    }

    RefCntPtr<IModifiableAttributeCollection> CreateModifiable(const IAttributeCollection& attrs) override {
        return new ModifiableAttributeCollection(m_codecs, attrs);
    }
    RefCntPtr<IModifiableAttributeCollection>
    Create(std::unordered_map<TString, TString> attributes) override {
        return new ModifiableAttributeCollection(m_codecs, attributes);
    }
    RefCntPtr<IAttributeCodecRegistry> GetCodecRegistry() override { return m_codecs; }
    RefCntPtr<IAttributesTransformationRegistry> GetTransformationRegistry() override {
        return m_transformations;
    }

private:
    RefCntPtr<IAttributeCodecRegistry> m_codecs;
    RefCntPtr<IAttributesTransformationRegistry> m_transformations;
};
} // namespace

IAttributeFactory& GetAttributeFactory() {
    // A function-local static, constructed on the first call with thread-safe initialization and
    // kept until program exit.
    static AttributeFactory factory;
    return factory;
}

} // namespace Connect
