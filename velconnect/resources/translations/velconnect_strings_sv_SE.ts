<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context>
    <name>IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE</name>
    <message>
        <source>Delimiter cannot be the empty string.</source>
        <translation>Avgränsaren får inte vara en tom sträng.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function is not supported by the database.</source>
        <translation>Datumdelen %1 i funktionen %2 stöds inte av databasen.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function does not support the start_of_week parameter.</source>
        <translation>Datumdelen %1 i funktionen %2 har inte stöd för parametern start_of_week.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED</name>
    <message>
        <source>Splitting from right is not supported by the data source.</source>
        <translation>Delning från höger stöds inte av datakällan.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED</name>
    <message>
        <source>Only %1 or fewer splits are supported.</source>
        <translation>Endast %1 eller färre delningar stöds.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED</name>
    <message>
        <source>0 is not a valid token number.</source>
        <translation>0 är inte ett giltigt tokennummer.</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_ERROR</name>
    <message>
        <source>Velorix identified the following errors for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix identifierade följande fel för ODBC-datakällan med namnet ”%1”:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_REMARK</name>
    <message>
        <source>Velorix has the following remarks for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix har följande kommentarer om ODBC-datakällan med namnet ”%1”:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>Velorix identified the following warnings for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix identifierade följande varningar för ODBC-datakällan med namnet ”%1”:</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_CASE_REQUIRE_ISNULL</name>
    <message>
        <source>CASE statement requires ISNULL implementation</source>
        <translation>CASE-satsen kräver en ISNULL-implementering</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_EXCEL_DIRECT</name>
    <message>
        <source>Microsoft Excel</source>
        <translation>Microsoft Excel</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_SEMISTRUCT_FILE</name>
    <message>
        <source>JSON file</source>
        <translation>JSON-fil</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_TEXTSCAN</name>
    <message>
        <source>Text file</source>
        <translation>Textfil</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_LOADING_RESOURCE</name>
    <message>
        <source>Unable to find localized resource &apos;%1&apos;</source>
        <translation>Det gick inte att hitta den lokaliserade resursen ”%1”</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_NOT_FOUND</name>
    <message>
        <source>Unable to find connection &apos;%1&apos;</source>
        <translation>Det gick inte att hitta anslutningen ”%1”</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_PARSING_BAD_FORMAT</name>
    <message>
        <source>Error parsing connection list. Invalid format: &apos;%1&apos;</source>
        <translation>Fel vid tolkning av anslutningslistan. Ogiltigt format: ”%1”</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED</name>
    <message>
        <source>%1 is not supported by this version of Velorix.</source>
        <translation>%1 stöds inte av den här versionen av Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_LINUX</name>
    <message>
        <source>The %1 connection type is not supported on Linux.</source>
        <translation>Anslutningstypen %1 stöds inte i Linux.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_MAC</name>
    <message>
        <source>The %1 connection type is not supported on Velorix Desktop on the Mac.</source>
        <translation>Anslutningstypen %1 stöds inte i Velorix Desktop på Mac.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_VERSION_NOT_SUPPORTED</name>
    <message>
        <source>%1 versions older than %2 are not supported by this version of Velorix.</source>
        <translation>%1-versioner äldre än %2 stöds inte av den här versionen av Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_RECOMMENDED</name>
    <message>
        <source>This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are available, you may want to create a Velorix data extract for complete functionality.</source>
        <translation>Den här ODBC-drivrutinen stöder inte alla funktioner som Velorix använder. Även om många funktioner är tillgängliga kan det vara bra att skapa ett Velorix-dataextrakt för att få full funktionalitet.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED</name>
    <message>
        <source>Create a Velorix data extract to use the full functionality of Velorix.</source>
        <translation>Skapa ett Velorix-dataextrakt för att kunna använda alla funktioner i Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS</name>
    <message>
        <source>This ODBC driver does not support important capabilities used by Velorix.</source>
        <translation>Den här ODBC-drivrutinen stöder inte viktiga funktioner som Velorix använder.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_UNSUPPORTED</name>
    <message>
        <source>This ODBC driver has significant limitations and does not support important capabilities used by Velorix. You will experience limited functionality and may not be able to query the data source or create a data extract.</source>
        <translation>Den här ODBC-drivrutinen har betydande begränsningar och stöder inte viktiga funktioner som Velorix använder. Funktionaliteten blir begränsad och du kanske inte kan köra frågor mot datakällan eller skapa ett dataextrakt.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>The basic capabilities required by Velorix are available with this ODBC driver. However, we&apos;ve detected that it does not support everything used by Velorix.</source>
        <translation>De grundläggande funktioner som Velorix kräver är tillgängliga med den här ODBC-drivrutinen. Vi har dock upptäckt att den inte stöder allt som Velorix använder.</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_CUBE</name>
    <message>
        <source>Cube</source>
        <translation>Kub</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DATABASE</name>
    <message>
        <source>Database</source>
        <translation>Databas</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DIRECTORY</name>
    <message>
        <source>Directory</source>
        <translation>Katalog</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_FILE_NAME</name>
    <message>
        <source>File Name</source>
        <translation>Filnamn</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER_VERSION</name>
    <message>
        <source>Server Version</source>
        <translation>Serverversion</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TABLE</name>
    <message>
        <source>Table</source>
        <translation>Tabell</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TYPE</name>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_USER_NAME</name>
    <message>
        <source>Username</source>
        <translation>Användarnamn</translation>
    </message>
</context>
<context>
    <name>IDS_TYPE_UNKNOWN</name>
    <message>
        <source>unknown</source>
        <translation>okänd</translation>
    </message>
</context>
</TS>
