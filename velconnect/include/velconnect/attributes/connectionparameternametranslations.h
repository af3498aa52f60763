#pragma once
// Which workbook parameter a connection's own parameter name stands for; a name without a mapping stands
// for itself.

#include "velconnect/export.h"

#include "core/fieldname.h"

#include <unordered_map>

class VELCONNECT_EXPORT ConnectionParameterNameTranslations {
public:
    ConnectionParameterNameTranslations();
    ConnectionParameterNameTranslations(const ConnectionParameterNameTranslations& other);
    ConnectionParameterNameTranslations(ConnectionParameterNameTranslations&& other) noexcept;
    ConnectionParameterNameTranslations& operator=(const ConnectionParameterNameTranslations& other);
    ConnectionParameterNameTranslations& operator=(ConnectionParameterNameTranslations&& other) noexcept;
    ~ConnectionParameterNameTranslations();

    // The second argument is the key: maps `connectionParameter` to `workbookParameter`, replacing any
    // earlier workbook name for it.
    void CreateConnectionToWorkbookParameterTranslation(const FieldName& workbookParameter,
                                                        const FieldName& connectionParameter);
    // The workbook name stored for `connectionParameter`, or the argument itself when there is none. The
    // reference lives as long as that entry (or the argument); copy it to keep it longer.
    const FieldName&
    GetWorkbookParameterNameForConnectionParameter(const FieldName& connectionParameter) const;
    void RemoveMapping(const FieldName& connectionParameter);
    void ClearParameterMappings();

private:
    std::unordered_map<FieldName, FieldName> m_connectionToWorkbook;
};
