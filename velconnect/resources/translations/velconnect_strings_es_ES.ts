<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE</name>
    <message>
        <source>Delimiter cannot be the empty string.</source>
        <translation>El delimitador no puede ser una cadena vacía.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function is not supported by the database.</source>
        <translation>La base de datos no admite la parte de fecha %1 en la función %2.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function does not support the start_of_week parameter.</source>
        <translation>La parte de fecha %1 en la función %2 no admite el parámetro start_of_week.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED</name>
    <message>
        <source>Splitting from right is not supported by the data source.</source>
        <translation>La fuente de datos no admite la división desde la derecha.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED</name>
    <message>
        <source>Only %1 or fewer splits are supported.</source>
        <translation>Solo se admiten %1 divisiones o menos.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED</name>
    <message>
        <source>0 is not a valid token number.</source>
        <translation>0 no es un número de token válido.</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_ERROR</name>
    <message>
        <source>Velorix identified the following errors for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix ha identificado los siguientes errores en la fuente de datos ODBC denominada &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_REMARK</name>
    <message>
        <source>Velorix has the following remarks for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix tiene las siguientes observaciones sobre la fuente de datos ODBC denominada &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>Velorix identified the following warnings for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix ha identificado las siguientes advertencias en la fuente de datos ODBC denominada &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_CASE_REQUIRE_ISNULL</name>
    <message>
        <source>CASE statement requires ISNULL implementation</source>
        <translation>La instrucción CASE requiere una implementación de ISNULL</translation>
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
        <translation>Archivo JSON</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_TEXTSCAN</name>
    <message>
        <source>Text file</source>
        <translation>Archivo de texto</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_LOADING_RESOURCE</name>
    <message>
        <source>Unable to find localized resource &apos;%1&apos;</source>
        <translation>No se puede encontrar el recurso localizado &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_NOT_FOUND</name>
    <message>
        <source>Unable to find connection &apos;%1&apos;</source>
        <translation>No se puede encontrar la conexión &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_PARSING_BAD_FORMAT</name>
    <message>
        <source>Error parsing connection list. Invalid format: &apos;%1&apos;</source>
        <translation>Error al analizar la lista de conexiones. Formato no válido: &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED</name>
    <message>
        <source>%1 is not supported by this version of Velorix.</source>
        <translation>Esta versión de Velorix no admite %1.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_LINUX</name>
    <message>
        <source>The %1 connection type is not supported on Linux.</source>
        <translation>El tipo de conexión %1 no se admite en Linux.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_MAC</name>
    <message>
        <source>The %1 connection type is not supported on Velorix Desktop on the Mac.</source>
        <translation>El tipo de conexión %1 no se admite en Velorix Desktop para Mac.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_VERSION_NOT_SUPPORTED</name>
    <message>
        <source>%1 versions older than %2 are not supported by this version of Velorix.</source>
        <translation>Esta versión de Velorix no admite versiones de %1 anteriores a %2.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_RECOMMENDED</name>
    <message>
        <source>This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are available, you may want to create a Velorix data extract for complete functionality.</source>
        <translation>Este controlador ODBC no admite todas las funciones que utiliza Velorix. Aunque hay muchas funciones disponibles, es posible que desee crear una extracción de datos de Velorix para disponer de la funcionalidad completa.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED</name>
    <message>
        <source>Create a Velorix data extract to use the full functionality of Velorix.</source>
        <translation>Cree una extracción de datos de Velorix para utilizar toda la funcionalidad de Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS</name>
    <message>
        <source>This ODBC driver does not support important capabilities used by Velorix.</source>
        <translation>Este controlador ODBC no admite funciones importantes que utiliza Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_UNSUPPORTED</name>
    <message>
        <source>This ODBC driver has significant limitations and does not support important capabilities used by Velorix. You will experience limited functionality and may not be able to query the data source or create a data extract.</source>
        <translation>Este controlador ODBC tiene limitaciones considerables y no admite funciones importantes que utiliza Velorix. La funcionalidad será limitada y es posible que no pueda consultar la fuente de datos ni crear una extracción de datos.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>The basic capabilities required by Velorix are available with this ODBC driver. However, we&apos;ve detected that it does not support everything used by Velorix.</source>
        <translation>Las funciones básicas que requiere Velorix están disponibles con este controlador ODBC. Sin embargo, hemos detectado que no admite todo lo que utiliza Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_CUBE</name>
    <message>
        <source>Cube</source>
        <translation>Cubo</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DATABASE</name>
    <message>
        <source>Database</source>
        <translation>Base de datos</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DIRECTORY</name>
    <message>
        <source>Directory</source>
        <translation>Directorio</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_FILE_NAME</name>
    <message>
        <source>File Name</source>
        <translation>Nombre de archivo</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER</name>
    <message>
        <source>Server</source>
        <translation>Servidor</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER_VERSION</name>
    <message>
        <source>Server Version</source>
        <translation>Versión del servidor</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TABLE</name>
    <message>
        <source>Table</source>
        <translation>Tabla</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TYPE</name>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_USER_NAME</name>
    <message>
        <source>Username</source>
        <translation>Nombre de usuario</translation>
    </message>
</context>
<context>
    <name>IDS_TYPE_UNKNOWN</name>
    <message>
        <source>unknown</source>
        <translation>desconocido</translation>
    </message>
</context>
</TS>
