<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CA">
<context>
    <name>IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE</name>
    <message>
        <source>Delimiter cannot be the empty string.</source>
        <translation>Le délimiteur ne peut pas être une chaîne vide.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function is not supported by the database.</source>
        <translation>La partie de date %1 dans la fonction %2 n&apos;est pas prise en charge par la base de données.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function does not support the start_of_week parameter.</source>
        <translation>La partie de date %1 dans la fonction %2 ne prend pas en charge le paramètre start_of_week.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED</name>
    <message>
        <source>Splitting from right is not supported by the data source.</source>
        <translation>La division à partir de la droite n&apos;est pas prise en charge par la source de données.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED</name>
    <message>
        <source>Only %1 or fewer splits are supported.</source>
        <translation>Seules %1 divisions ou moins sont prises en charge.</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED</name>
    <message>
        <source>0 is not a valid token number.</source>
        <translation>0 n&apos;est pas un numéro de jeton valide.</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_ERROR</name>
    <message>
        <source>Velorix identified the following errors for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix a relevé les erreurs suivantes pour la source de données ODBC nommée « %1 » :</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_REMARK</name>
    <message>
        <source>Velorix has the following remarks for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix a les remarques suivantes concernant la source de données ODBC nommée « %1 » :</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>Velorix identified the following warnings for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix a relevé les avertissements suivants pour la source de données ODBC nommée « %1 » :</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_CASE_REQUIRE_ISNULL</name>
    <message>
        <source>CASE statement requires ISNULL implementation</source>
        <translation>L&apos;instruction CASE nécessite une implémentation d&apos;ISNULL</translation>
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
        <translation>Fichier JSON</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_TEXTSCAN</name>
    <message>
        <source>Text file</source>
        <translation>Fichier texte</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_LOADING_RESOURCE</name>
    <message>
        <source>Unable to find localized resource &apos;%1&apos;</source>
        <translation>Impossible de trouver la ressource localisée « %1 »</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_NOT_FOUND</name>
    <message>
        <source>Unable to find connection &apos;%1&apos;</source>
        <translation>Impossible de trouver la connexion « %1 »</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_PARSING_BAD_FORMAT</name>
    <message>
        <source>Error parsing connection list. Invalid format: &apos;%1&apos;</source>
        <translation>Erreur lors de l&apos;analyse de la liste des connexions. Format invalide : « %1 »</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED</name>
    <message>
        <source>%1 is not supported by this version of Velorix.</source>
        <translation>%1 n&apos;est pas pris en charge par cette version de Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_LINUX</name>
    <message>
        <source>The %1 connection type is not supported on Linux.</source>
        <translation>Le type de connexion %1 n&apos;est pas pris en charge sous Linux.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_MAC</name>
    <message>
        <source>The %1 connection type is not supported on Velorix Desktop on the Mac.</source>
        <translation>Le type de connexion %1 n&apos;est pas pris en charge par Velorix Desktop sur Mac.</translation>
    </message>
</context>
<context>
    <name>IDS_DS_VERSION_NOT_SUPPORTED</name>
    <message>
        <source>%1 versions older than %2 are not supported by this version of Velorix.</source>
        <translation>Les versions de %1 antérieures à %2 ne sont pas prises en charge par cette version de Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_RECOMMENDED</name>
    <message>
        <source>This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are available, you may want to create a Velorix data extract for complete functionality.</source>
        <translation>Ce pilote ODBC ne prend pas en charge toutes les fonctionnalités utilisées par Velorix. Bien que de nombreuses fonctionnalités soient offertes, nous vous recommandons de créer un extrait de données Velorix pour profiter de toutes les fonctionnalités.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED</name>
    <message>
        <source>Create a Velorix data extract to use the full functionality of Velorix.</source>
        <translation>Créez un extrait de données Velorix pour utiliser toutes les fonctionnalités de Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS</name>
    <message>
        <source>This ODBC driver does not support important capabilities used by Velorix.</source>
        <translation>Ce pilote ODBC ne prend pas en charge des fonctionnalités importantes utilisées par Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_UNSUPPORTED</name>
    <message>
        <source>This ODBC driver has significant limitations and does not support important capabilities used by Velorix. You will experience limited functionality and may not be able to query the data source or create a data extract.</source>
        <translation>Ce pilote ODBC présente des limitations importantes et ne prend pas en charge des fonctionnalités essentielles utilisées par Velorix. Les fonctionnalités seront limitées et vous ne pourrez peut-être pas interroger la source de données ni créer un extrait de données.</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>The basic capabilities required by Velorix are available with this ODBC driver. However, we&apos;ve detected that it does not support everything used by Velorix.</source>
        <translation>Les fonctionnalités de base requises par Velorix sont offertes avec ce pilote ODBC. Toutefois, nous avons détecté qu&apos;il ne prend pas en charge tout ce qu&apos;utilise Velorix.</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_CUBE</name>
    <message>
        <source>Cube</source>
        <translation>Cube</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DATABASE</name>
    <message>
        <source>Database</source>
        <translation>Base de données</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DIRECTORY</name>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_FILE_NAME</name>
    <message>
        <source>File Name</source>
        <translation>Nom de fichier</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER</name>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER_VERSION</name>
    <message>
        <source>Server Version</source>
        <translation>Version du serveur</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TABLE</name>
    <message>
        <source>Table</source>
        <translation>Table</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TYPE</name>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_USER_NAME</name>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
</context>
<context>
    <name>IDS_TYPE_UNKNOWN</name>
    <message>
        <source>unknown</source>
        <translation>inconnu</translation>
    </message>
</context>
</TS>
