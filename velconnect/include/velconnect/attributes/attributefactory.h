#pragma once
// The process-wide attribute factory: it makes modifiable attribute collections and owns the codec
// registry (how a value stored with Set becomes an attribute object) and the transformation registry
// (named rewrites of a collection, such as "legacy-normalize" and "scrub-quill-connection").

#include "velconnect/attributes/iattributecollection.h"
#include "velconnect/export.h"

#include <unordered_map>

namespace Connect {

// Codecs come from other modules; the library registers none of its own.
class IAttributeCodec : public IRefCounted {
public:
    // The plain value an attribute made by this codec stands for.
    virtual TString DecodeValue(const IAttribute& attr) const = 0;
    virtual RefCntPtr<IAttribute> MakeAttribute(const TString& name, const TString& value) const = 0;
};

// Any thread may register and look up codecs. Once a class has any codec of its own, only its own codecs
// apply to it: there is no fallback to the default codecs.
class IAttributeCodecRegistry : public IRefCounted {
public:
    virtual RefCntPtr<IAttributeCodec> GetCodec(const TString& connectionClass,
                                                const TString& attributeName) const = 0;
    // For every class without codecs of its own; returns the codec it replaced, or null.
    virtual RefCntPtr<IAttributeCodec> RegisterCodec(const TString& attributeName,
                                                     RefCntPtr<IAttributeCodec> codec) = 0;
    // For one class; returns the codec it replaced, or null.
    virtual RefCntPtr<IAttributeCodec> RegisterCodec(const TString& connectionClass,
                                                     const TString& attributeName,
                                                     RefCntPtr<IAttributeCodec> codec) = 0;
};

class IAttributesTransformation : public IRefCounted {
public:
    virtual RefCntPtr<IAttributeCollection> Apply(const IAttributeCollection& attrs) const = 0;
};

// Filled once when the factory is made, then only read.
class IAttributesTransformationRegistry : public IRefCounted {
public:
    // By exact, case-sensitive name; null when there is none.
    virtual RefCntPtr<IAttributesTransformation> GetTransformation(const TString& name) const = 0;
};

// Lives as long as the library; not counted.
class IAttributeFactory {
public:
    virtual ~IAttributeFactory() = default;
    // A new modifiable collection sharing the attribute objects of `attrs`.
    virtual RefCntPtr<IModifiableAttributeCollection> CreateModifiable(const IAttributeCollection& attrs) = 0;
    // A new modifiable collection of plain attributes: codecs apply only to later Set calls.
    virtual RefCntPtr<IModifiableAttributeCollection>
    Create(std::unordered_map<TString, TString> attributes) = 0;
    virtual RefCntPtr<IAttributeCodecRegistry> GetCodecRegistry() = 0;
    virtual RefCntPtr<IAttributesTransformationRegistry> GetTransformationRegistry() = 0;
};

// Made on first call (thread-safe), destroyed when the library unloads.
VELCONNECT_EXPORT IAttributeFactory& GetAttributeFactory();

// The names of the library's own transformations.
inline const char* const kLegacyNormalizeTransformation = "legacy-normalize";
inline const char* const kScrubQuillConnectionTransformation = "scrub-quill-connection";

} // namespace Connect
