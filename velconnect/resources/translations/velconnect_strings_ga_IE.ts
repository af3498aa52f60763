<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ga_IE">
<context>
    <name>IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE</name>
    <message>
        <source>Delimiter cannot be the empty string.</source>
        <translation>Ní féidir leis an teorannóir a bheith ina theaghrán folamh.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function is not supported by the database.</source>
        <translation>Ní thacaíonn an bunachar sonraí leis an gcuid dáta %1 san fheidhm %2.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function does not support the start_of_week parameter.</source>
        <translation>Ní thacaíonn an chuid dáta %1 san fheidhm %2 leis an bparaiméadar start_of_week.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED</name>
    <message>
        <source>Splitting from right is not supported by the data source.</source>
        <translation>Ní thacaíonn an fhoinse sonraí le scoilteadh ó dheis.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED</name>
    <message>
        <source>Only %1 or fewer splits are supported.</source>
        <translation>Ní thacaítear ach le %1 scoilt nó níos lú.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED</name>
    <message>
        <source>0 is not a valid token number.</source>
        <translation>Ní uimhir chomhartha bhailí í 0.</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_ERROR</name>
    <message>
        <source>Velorix identified the following errors for the ODBC data source named &apos;%1&apos;:</source>
        <translation>D&apos;aithin Velorix na hearráidí seo a leanas don fhoinse sonraí ODBC darb ainm &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_REMARK</name>
    <message>
        <source>Velorix has the following remarks for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Tá na nótaí seo a leanas ag Velorix don fhoinse sonraí ODBC darb ainm &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>Velorix identified the following warnings for the ODBC data source named &apos;%1&apos;:</source>
        <translation>D&apos;aithin Velorix na rabhaidh seo a leanas don fhoinse sonraí ODBC darb ainm &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_CASE_REQUIRE_ISNULL</name>
    <message>
        <source>CASE statement requires ISNULL implementation</source>
        <translation>Éilíonn ráiteas CASE cur chun feidhme ISNULL</translation>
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
        <translation>Comhad JSON</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_TEXTSCAN</name>
    <message>
        <source>Text file</source>
        <translation>Comhad téacs</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_LOADING_RESOURCE</name>
    <message>
        <source>Unable to find localized resource &apos;%1&apos;</source>
        <translation>Ní féidir an acmhainn logánaithe &apos;%1&apos; a aimsiú</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_NOT_FOUND</name>
    <message>
        <source>Unable to find connection &apos;%1&apos;</source>
        <translation>Ní féidir an ceangal &apos;%1&apos; a aimsiú</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_PARSING_BAD_FORMAT</name>
    <message>
        <source>Error parsing connection list. Invalid format: &apos;%1&apos;</source>
        <translation>Earráid agus liosta na gceangal á pharsáil. Formáid neamhbhailí: &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED</name>
    <message>
        <source>%1 is not supported by this version of Velorix.</source>
        <translation>Ní thacaíonn an leagan seo de Velorix le %1.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_LINUX</name>
    <message>
        <source>The %1 connection type is not supported on Linux.</source>
        <translation>Ní thacaítear leis an gcineál ceangail %1 ar Linux.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_MAC</name>
    <message>
        <source>The %1 connection type is not supported on Velorix Desktop on the Mac.</source>
        <translation>Ní thacaítear leis an gcineál ceangail %1 in Velorix Desktop ar Mac.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_VERSION_NOT_SUPPORTED</name>
    <message>
        <source>%1 versions older than %2 are not supported by this version of Velorix.</source>
        <translation>Ní thacaíonn an leagan seo de Velorix le leaganacha de %1 atá níos sine ná %2.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_RECOMMENDED</name>
    <message>
        <source>This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are available, you may want to create a Velorix data extract for complete functionality.</source>
        <translation>Ní thacaíonn an tiománaí ODBC seo le gach cumas a úsáideann Velorix. Cé go bhfuil go leor cumais ar fáil, b&apos;fhéidir gur mhaith leat sliocht sonraí Velorix a chruthú chun an fheidhmiúlacht iomlán a fháil.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED</name>
    <message>
        <source>Create a Velorix data extract to use the full functionality of Velorix.</source>
        <translation>Cruthaigh sliocht sonraí Velorix chun feidhmiúlacht iomlán Velorix a úsáid.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS</name>
    <message>
        <source>This ODBC driver does not support important capabilities used by Velorix.</source>
        <translation>Ní thacaíonn an tiománaí ODBC seo le cumais thábhachtacha a úsáideann Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_UNSUPPORTED</name>
    <message>
        <source>This ODBC driver has significant limitations and does not support important capabilities used by Velorix. You will experience limited functionality and may not be able to query the data source or create a data extract.</source>
        <translation>Tá teorainneacha suntasacha ag an tiománaí ODBC seo agus ní thacaíonn sé le cumais thábhachtacha a úsáideann Velorix. Beidh an fheidhmiúlacht teoranta agus b&apos;fhéidir nach mbeidh tú in ann an fhoinse sonraí a cheistiú ná sliocht sonraí a chruthú.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>The basic capabilities required by Velorix are available with this ODBC driver. However, we&apos;ve detected that it does not support everything used by Velorix.</source>
        <translation>Tá na bunchumais a theastaíonn ó Velorix ar fáil leis an tiománaí ODBC seo. Mar sin féin, bhraitheamar nach dtacaíonn sé le gach rud a úsáideann Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_CUBE</name>
    <message>
        <source>Cube</source>
        <translation>Ciúb</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DATABASE</name>
    <message>
        <source>Database</source>
        <translation>Bunachar sonraí</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DIRECTORY</name>
    <message>
        <source>Directory</source>
        <translation>Comhadlann</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_FILE_NAME</name>
    <message>
        <source>File Name</source>
        <translation>Ainm comhaid</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER</name>
    <message>
        <source>Server</source>
        <translation>Freastalaí</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER_VERSION</name>
    <message>
        <source>Server Version</source>
        <translation>Leagan an fhreastalaí</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TABLE</name>
    <message>
        <source>Table</source>
        <translation>Tábla</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TYPE</name>
    <message>
        <source>Type</source>
        <translation>Cineál</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_USER_NAME</name>
    <message>
        <source>Username</source>
        <translation>Ainm úsáideora</translation>
    </message>
</context>
<context>
    <name>IDS_TYPE_UNKNOWN</name>
    <message>
        <source>unknown</source>
        <translation>anaithnid</translation>
    </message>
</context>
</TS>
