#pragma once
// DataClassFormatter: how a connection is shown and saved when its class's provider brings no formatter of
// its own. Stateless; every operation is static.

#include "velconnect/export.h"
#include "velconnect/registry/hostinterfaces.h"

#include "core/values.h"

class DOMElement;

class VELCONNECT_EXPORT DataClassFormatter {
public:
    DataClassFormatter() = default;
    DataClassFormatter(const DataClassFormatter&) = default;
    DataClassFormatter(DataClassFormatter&&) = default;
    DataClassFormatter& operator=(const DataClassFormatter&) = default;
    DataClassFormatter& operator=(DataClassFormatter&&) = default;

    // Type, server, server version (when known), directory, file name, database, table or cube (when
    // bound) and user name, labelled in the caller's language.
    static void FormatProperties(IConnectionPropertyFormatter& formatter, const IDataConnection& connection);
    // The last part of the name.
    static TString FormatTableName(const QualifiedName& name, const ConnectionAttributeMap& attributes);
    // Writes the connection's attributes without what the formatter does not want: user names, and every
    // credential attribute, both of the connection and of each member of a federated connection.
    static void OutputConnection(IDataConnectionFormatter& formatter, const IDataConnection& connection,
                                 const XMLOutputContext& context);
    // A stored "dbname" path becomes its file name (Windows or POSIX path).
    static void NormaliseConnection(const DOMElement& element, ConnectionAttributeMap& attributes);
    static void ResolveConnection(DOMElement& element);
};
