/*
 * Keeps a one-way mapping from connection parameter names to workbook parameter names, where a
 * name without a mapping translates to itself. Copying and moving are defaulted out of line.
 */
#include "velconnect/attributes/connectionparameternametranslations.h"

ConnectionParameterNameTranslations::ConnectionParameterNameTranslations() = default;
ConnectionParameterNameTranslations::ConnectionParameterNameTranslations(
    const ConnectionParameterNameTranslations& other) = default;
ConnectionParameterNameTranslations::ConnectionParameterNameTranslations(
    ConnectionParameterNameTranslations&& other) noexcept = default;
ConnectionParameterNameTranslations&
ConnectionParameterNameTranslations::operator=(const ConnectionParameterNameTranslations& other) = default;
ConnectionParameterNameTranslations& ConnectionParameterNameTranslations::operator=(
    ConnectionParameterNameTranslations&& other) noexcept = default;
ConnectionParameterNameTranslations::~ConnectionParameterNameTranslations() = default;

void ConnectionParameterNameTranslations::CreateConnectionToWorkbookParameterTranslation(
    const FieldName& workbookParameter, const FieldName& connectionParameter) {
    // A later mapping for the same connection parameter replaces the earlier one; several
    // connection parameters may map to the same workbook name.
    m_connectionToWorkbook.insert_or_assign(connectionParameter, workbookParameter);
}

const FieldName& ConnectionParameterNameTranslations::GetWorkbookParameterNameForConnectionParameter(
    const FieldName& connectionParameter) const {
    const auto it = m_connectionToWorkbook.find(connectionParameter);
    // Without a mapping, the returned reference is the caller's own argument, so it lasts only as
    // long as that argument does.
    return it == m_connectionToWorkbook.end() ? connectionParameter : it->second;
}

void ConnectionParameterNameTranslations::RemoveMapping(const FieldName& connectionParameter) {
    // Erasing a name that has no mapping does nothing.
    m_connectionToWorkbook.erase(connectionParameter);
}

void ConnectionParameterNameTranslations::ClearParameterMappings() {
    m_connectionToWorkbook.clear();
}
