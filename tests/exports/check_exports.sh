#!/usr/bin/env bash
# Usage: check_exports.sh libvelconnect.so
# Fails when an exported class is missing from the dynamic symbols or an internal one shows up there.
set -euo pipefail
lib=$1
symbols=$(nm -D --defined-only -C "$lib")

must_have=(
    "BaseDialect::BaseDialect("
    "BaseDialect::FormatInCase("
    "BaseDialect::IndentLines("
    "typeinfo for BaseDialect"
    "BaseDialect::DataValueFormatter::InspectReal("
    "VelConnectStrings::LookupString("
    "typeinfo for DataSourceException"
    "typeinfo for ConnectivityException"
    "ConnectivityExceptionFactory::"
    "DataSourceCapabilityNames::Singleton("
    "GenericODBCLimitations::FormatLimitations("
    "Connect::GetAttributeFactory("
    "Connect::ConnectionFieldsFilterFactory::"
    "Connect::KeychainAttributeExtractorWrapper::"
    "ConnectionFullName::"
    "CloudFileConnectorsRegistry::Get("
    "DynamicConnect::CollectionParser::ParseDefaultLocation("
    "DynamicConnect::DynamicConnectorSettingsHelpers::IsConnectorEnabled("
    "DialectRegistry::Singleton("
    "BaseDialect::GetDialect("
    "BaseDialect::sDialects"
    "Connect::Registry::Instance("
    "Connect::Registry::IsSpatialFile("
    "typeinfo for Connect::Provider"
    "Connect::CreateNullProvider("
    "Connect::CreateNullConnectionResolver("
    "DataClassFormatter::OutputConnection("
    "IProtocol::ShouldRefreshProtocol("
    "IProtocol::Locker::Locker("
    "ProtocolRef::operator=="
    "ExternalDataConnectionManagerFactory::MakeNew("
    "ConnectionConfig::GetConnectionLimit("
    "ConnectionConfigBuilder::AddLimits("
    "LongerConnectionInfoComparator::operator()"
    "DataConnectionOption::RegisterOptionBool("
    "DataConnectionUtils::ParseDUT("
)
must_not_have=(
    "DatepartFunction::"
    "UserNameFunction::"
    "IsMemberOfFunction::"
    "MacroFunction::"
    "SysAggregate::"
    "LocalStringTableCache"
    "ThrowCaseRequiresIsNull"
    "BaseDialect::Impl"
    "LegacyNormalizer"
    "QuillConnectionScrubber"
    "Connect::ModifiableAttributeCollection::"
    "RegistryImpl"
    "NullConnectionResolver::"
    "NullDataDrivenResolverRegistry::"
    "ExternalDataConnectionManager::"
)

status=0
for s in "${must_have[@]}"; do
    grep -qF -- "$s" <<<"$symbols" || { echo "missing export: $s"; status=1; }
done
for s in "${must_not_have[@]}"; do
    if grep -qF -- "$s" <<<"$symbols"; then
        echo "internal symbol exported: $s"
        status=1
    fi
done
[ $status -eq 0 ] && echo "exports ok ($(wc -l <<<"$symbols") dynamic symbols)"
exit $status
