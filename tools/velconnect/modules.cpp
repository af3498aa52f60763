// The connector modules the tool loads, registered the way a host registers its modules at start-up.
#include "tool.h"

#include "ansiregistration.h"
#include "postgresregistration.h"
#include "sqliteregistration.h"

namespace tool {
namespace {
// The tool runs no OAuth service: no class has a client, and each provider answers for itself.
class NoOAuthService : public OAuthServiceClientRegistry {
public:
    std::shared_ptr<IOAuthServiceClient> GetClient(const TString&) const override { return nullptr; }
};
} // namespace

void RegisterModules() {
    static NoOAuthService oauthService;
    const Connect::IRegistry& classes = Connect::Registry::Instance();
    classes.SetOAuthServiceClientRegistry(&oauthService);
    DialectRegistry& dialects = *DialectRegistry::Singleton();
    RegisterAnsiModule(classes, dialects);
    RegisterSQLiteModule(classes, dialects);
    RegisterPostgresModule(classes, dialects);
}
} // namespace tool
