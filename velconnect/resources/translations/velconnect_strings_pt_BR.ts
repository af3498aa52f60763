<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE</name>
    <message>
        <source>Delimiter cannot be the empty string.</source>
        <translation>O delimitador não pode ser uma cadeia de caracteres vazia.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function is not supported by the database.</source>
        <translation>O banco de dados não oferece suporte à parte de data %1 na função %2.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function does not support the start_of_week parameter.</source>
        <translation>A parte de data %1 na função %2 não oferece suporte ao parâmetro start_of_week.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED</name>
    <message>
        <source>Splitting from right is not supported by the data source.</source>
        <translation>A fonte de dados não oferece suporte à divisão a partir da direita.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED</name>
    <message>
        <source>Only %1 or fewer splits are supported.</source>
        <translation>Há suporte apenas para %1 divisões ou menos.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED</name>
    <message>
        <source>0 is not a valid token number.</source>
        <translation>0 não é um número de token válido.</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_ERROR</name>
    <message>
        <source>Velorix identified the following errors for the ODBC data source named &apos;%1&apos;:</source>
        <translation>O Velorix identificou os seguintes erros na fonte de dados ODBC chamada &quot;%1&quot;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_REMARK</name>
    <message>
        <source>Velorix has the following remarks for the ODBC data source named &apos;%1&apos;:</source>
        <translation>O Velorix tem as seguintes observações sobre a fonte de dados ODBC chamada &quot;%1&quot;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>Velorix identified the following warnings for the ODBC data source named &apos;%1&apos;:</source>
        <translation>O Velorix identificou os seguintes avisos na fonte de dados ODBC chamada &quot;%1&quot;:</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_CASE_REQUIRE_ISNULL</name>
    <message>
        <source>CASE statement requires ISNULL implementation</source>
        <translation>A instrução CASE requer a implementação de ISNULL</translation>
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
        <translation>Arquivo JSON</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_TEXTSCAN</name>
    <message>
        <source>Text file</source>
        <translation>Arquivo de texto</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_LOADING_RESOURCE</name>
    <message>
        <source>Unable to find localized resource &apos;%1&apos;</source>
        <translation>Não foi possível encontrar o recurso localizado &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_NOT_FOUND</name>
    <message>
        <source>Unable to find connection &apos;%1&apos;</source>
        <translation>Não foi possível encontrar a conexão &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_PARSING_BAD_FORMAT</name>
    <message>
        <source>Error parsing connection list. Invalid format: &apos;%1&apos;</source>
        <translation>Erro ao analisar a lista de conexões. Formato inválido: &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED</name>
    <message>
        <source>%1 is not supported by this version of Velorix.</source>
        <translation>Esta versão do Velorix não oferece suporte a %1.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_LINUX</name>
    <message>
        <source>The %1 connection type is not supported on Linux.</source>
        <translation>O tipo de conexão %1 não tem suporte no Linux.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_MAC</name>
    <message>
        <source>The %1 connection type is not supported on Velorix Desktop on the Mac.</source>
        <translation>O tipo de conexão %1 não tem suporte no Velorix Desktop para Mac.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_VERSION_NOT_SUPPORTED</name>
    <message>
        <source>%1 versions older than %2 are not supported by this version of Velorix.</source>
        <translation>Esta versão do Velorix não oferece suporte a versões de %1 anteriores a %2.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_RECOMMENDED</name>
    <message>
        <source>This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are available, you may want to create a Velorix data extract for complete functionality.</source>
        <translation>Este driver ODBC não oferece suporte a todos os recursos usados pelo Velorix. Embora muitos recursos estejam disponíveis, talvez você queira criar uma extração de dados do Velorix para obter a funcionalidade completa.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED</name>
    <message>
        <source>Create a Velorix data extract to use the full functionality of Velorix.</source>
        <translation>Crie uma extração de dados do Velorix para usar toda a funcionalidade do Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS</name>
    <message>
        <source>This ODBC driver does not support important capabilities used by Velorix.</source>
        <translation>Este driver ODBC não oferece suporte a recursos importantes usados pelo Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_UNSUPPORTED</name>
    <message>
        <source>This ODBC driver has significant limitations and does not support important capabilities used by Velorix. You will experience limited functionality and may not be able to query the data source or create a data extract.</source>
        <translation>Este driver ODBC tem limitações significativas e não oferece suporte a recursos importantes usados pelo Velorix. A funcionalidade será limitada e talvez não seja possível consultar a fonte de dados nem criar uma extração de dados.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>The basic capabilities required by Velorix are available with this ODBC driver. However, we&apos;ve detected that it does not support everything used by Velorix.</source>
        <translation>Os recursos básicos exigidos pelo Velorix estão disponíveis com este driver ODBC. No entanto, detectamos que ele não oferece suporte a tudo o que o Velorix usa.</translation>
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
        <translation>Banco de dados</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DIRECTORY</name>
    <message>
        <source>Directory</source>
        <translation>Diretório</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_FILE_NAME</name>
    <message>
        <source>File Name</source>
        <translation>Nome do arquivo</translation>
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
        <translation>Versão do servidor</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TABLE</name>
    <message>
        <source>Table</source>
        <translation>Tabela</translation>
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
        <translation>Nome de usuário</translation>
    </message>
</context>
<context>
    <name>IDS_TYPE_UNKNOWN</name>
    <message>
        <source>unknown</source>
        <translation>desconhecido</translation>
    </message>
</context>
</TS>
