/*
 * Every slot is pure virtual, so a module's context overrides all 24 before it can be created. The
 * interface holds no data, and only a derived class can construct it. The trailing numbers record
 * each slot's position: a slot inserted before another renumbers every later one.
 */
#pragma once
// Connect::IRegistrationContext: what a host's connector module describes of itself when the host loads it,
// so that the host can register the module's classes, dialects and resources. Modules implement it; the
// library itself neither implements nor calls it. The operations keep their slot order.

#include "velconnect/export.h"
#include "velconnect/registry/hostinterfaces.h"

#include "core/version.h"

#include <memory>
#include <vector>

class DialectRegistry;

namespace Connect {

class IAttributeCodecRegistry;
class IRegistry;

class VELCONNECT_EXPORT IRegistrationContext {
public:
    virtual ~IRegistrationContext();
    // Declaring the copy operations suppresses the implicit moves, so moving a derived context
    // copies this empty base part.
    IRegistrationContext(const IRegistrationContext&) = default;
    IRegistrationContext& operator=(const IRegistrationContext&) = default;

    virtual TString GetModuleName() const = 0;                                         // 1
    virtual VersionNumber GetModuleVersion() const = 0;                                // 2
    virtual VersionNumber GetRequiredPlatformVersion() const = 0;                      // 3
    virtual bool IsAvailableOnThisPlatform() const = 0;                                // 4
    virtual std::vector<TString> GetConnectionClasses() const = 0;                     // 5
    // The registry comes as a const reference because IRegistry::RegisterProvider is itself const,
    // so a module can still register its providers through it.
    virtual void RegisterProviders(const IRegistry& registry) const = 0;               // 6
    // Dialects go into a mutable DialectRegistry, unlike providers; UnregisterDialects below takes
    // the same registry type to undo this.
    virtual void RegisterDialects(DialectRegistry& registry) const = 0;                // 7
    virtual void UnregisterDialects(DialectRegistry& registry) const = 0;              // 8
    virtual void RegisterAttributeCodecs(IAttributeCodecRegistry& registry) const = 0; // 9
    // Shared ownership, like Provider::GetDriverResolver, whereas the connection resolver in the
    // next slot is handed to the caller as sole owner.
    virtual std::shared_ptr<IDriverResolver>
    MakeDriverResolver(const TString& connectionClass) const = 0; // 10
    virtual std::unique_ptr<IConnectionResolver>
    MakeConnectionResolver(const TString& connectionClass) const = 0;                              // 11
    virtual std::vector<TString> GetRequiredDriverNames(const TString& connectionClass) const = 0; // 12
    virtual TString GetResourcePrefix() const = 0;                                                 // 13
    virtual std::vector<TString> GetTranslationLocales() const = 0;                                // 14
    virtual std::vector<TString> GetConnectorDefinitionFiles() const = 0;                          // 15
    virtual std::vector<TString> GetSchemaResources() const = 0;                                   // 16
    virtual bool SupportsServerProcesses() const = 0;                                              // 17
    virtual bool SupportsDesktopProcesses() const = 0;                                             // 18
    virtual std::vector<uint32_t> GetFeatureFlagsRead() const = 0;                                 // 19
    virtual void OnBeforeRegistration() const = 0;                                                 // 20
    virtual void OnAfterRegistration() const = 0;                                                  // 21
    virtual void OnProcessShutdown() const = 0;                                                    // 22
    virtual TString GetDiagnosticsSummary() const = 0;                                             // 23
    virtual TString GetLogCategory() const = 0;                                                    // 24

protected:
    // Protected, so an instance exists only as the base of a module's own context.
    IRegistrationContext() = default;
};

} // namespace Connect
