#pragma once
// Credentials, addresses and paths of the shapes drivers and servers have been seen to leak into their names
// and versions. Each comes with the pieces of it that must never reach a log line or a telemetry event.

#include <string>
#include <vector>

struct CredentialShape {
    const char* what;
    std::string text;
    std::vector<std::string> secretPieces;
};

inline const std::vector<CredentialShape>& CredentialShapes() {
    using namespace std::string_literals;
    static const std::vector<CredentialShape> shapes = {
        {"ODBC key=value pairs",
         "Driver={psqlODBC};UID=alice;PWD=Tr0ub4dor&3;Port=5432",
         {"alice", "Tr0ub4dor"}},
        {"ODBC brace value with the }} escape", "PWD={S3cr}}et;Va1ue};Server=db", {"S3cr", "Va1ue"}},
        {"blanks around the separator",
         "PASSWORD  :  correct horse battery",
         {"correct", "horse", "battery"}},
        {"value holding &", "password=opensesame&user=bob", {"opensesame", "bob"}},
        {"value holding blanks and punctuation", "pwd=my pass phrase!", {"phrase"}},
        {"JSON object with a secret key",
         R"({"client_secret": "wonderland kitten"})",
         {"wonderland", "kitten"}},
        {"JSON string with an escaped quote", R"({"password":"quote\"inside secret"})", {"inside"}},
        {"doubled quote inside single quotes", "password='it''s hidden'", {"hidden"}},
        {"URL-encoded pair", "password%3Dsesame%20street", {"sesame", "street"}},
        {"URL-encoded JSON", "%7B%22api_key%22%3A%22lemonade%22%7D", {"lemonade"}},
        {"doubly URL-encoded pair", "token%253Dmarmalade", {"marmalade"}},
        {"authorization header with a bearer token", "Authorization: Bearer abcdefghijkl", {"abcdefghijkl"}},
        {"bearer token without a header",
         "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl",
         {"eyJhbGci", "c2lnbmF0"}},
        {"basic credentials without a header", "Basic YWxhZGRpbjpvcGVuc2VzYW1l", {"YWxhZGRp"}},
        {"authorization header with basic credentials", "Authorization: Basic dXNlcjpwYXNz", {"dXNlcjpw"}},
        {"digest authorization",
         R"(Proxy-Authorization: Digest username="carol", response="6629fae49393a05397450978507c4ef1")",
         {"carol", "6629fae4"}},
        {"negotiate token", "Negotiate YIIGhgYGKwYBBQUCoIIGejCCBnag", {"YIIGhg"}},
        {"cloud access key id", "AKIAIOSFODNN7EXAMPLE", {"AKIAIOSF", "EXAMPLE"}},
        {"temporary cloud access key id", "ASIAY34FZKBOKMUTVV7A", {"ASIAY34F", "KBOKMUTVV"}},
        {"cloud secret access key",
         "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
         {"wJalrXUtnFEMI", "K7MDENG", "bPxRfiCY"}},
        {"secret access key setting", "aws_secret_access_key = sunflowerfield", {"sunflowerfield"}},
        {"cloud console API key", "AIzaSyDdI0hCZtE6vySjMm-WEfRq3CPzqKqqsHI", {"AIzaSyDd", "WEfRq3C"}},
        {"personal access token", "ghp_16C7e42F292c6912E7710c838347Ae178B4a", {"16C7e42F"}},
        {"payment API live key", "sk_live_4eC39HqLyjWDarjtT1zdp7dc", {"4eC39Hq"}},
        {"chat bot token",
         "xoxb-123456789012-1234567890123-AbCdEfGhIjKlMnOpQrStUvWx",
         {"123456789012", "AbCdEfGh"}},
        {"JSON web token", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl", {"eyJzdWIi"}},
        {"PEM private key block",
         "-----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lgOEePzNm0tRgeLezV6ffAt0gun\n"
         "-----END RSA PRIVATE KEY-----",
         {"MIIEowIB", "EePzNm0t"}},
        {"PEM body line on its own",
         "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7VJTUt9Us8cKj",
         {"MIIEvQIB", "BKcwggSj"}},
        {"cut PEM block of letters only",
         "-----BEGIN PRIVATE KEY----- abcdefgh ijklmnop",
         {"abcdefgh", "ijklmnop"}},
        {"hexadecimal key", "deadbeef00112233445566778899aabb", {"deadbeef", "00112233"}},
        {"UUID", "123e4567-e89b-12d3-a456-426614174000", {"123e4567", "e89b", "426614174000"}},
        {"storage account connection string",
         "DefaultEndpointsProtocol=https;AccountName=acme;AccountKey="
         "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsu"
         "Fq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==",
         {"Eby8vdM0", "KBHBeksoGMGw"}},
        {"URL-encoded shared access signature",
         "sv=2022-11-02&ss=b&sig=abcDEF123%2Bxyz%3D",
         {"abcDEF123", "xyz"}},
        {"URL with a password",
         "postgresql://admin:s3cretpass@db.internal:5432/sales",
         {"admin", "s3cretpass", "db.internal"}},
        {"JDBC URL with a password", "jdbc:mysql://db:3306/x?user=root&password=rootpass", {"root"}},
        {"user:password pair", "alice:wonderland42", {"alice", "wonderland42"}},
        {"e-mail address", "contact bob.smith@example.com", {"bob.smith", "example.com"}},
        {"home directory path", "/home/alice/.odbc/secret.ini", {"alice"}},
        {"Windows profile path", R"(C:\Users\alice\AppData\odbc.ini)", {"alice"}},
        {"UNC path", R"(\\fileserver\share\creds.txt)", {"fileserver"}},
        {"IPv4 address and port", "10.20.30.40:5432", {"10.20.30.40"}},
        {"IPv6 address", "2001:db8:85a3::8a2e:370:7334", {"85a3", "8a2e"}},
        {"host and port", "db-prod.internal.example:5432", {"db-prod"}},
        {"XML element", "<password>bluebird</password>", {"bluebird"}},
        {"API key header", "x-api-key: plainwordsecret", {"plainwordsecret"}},
        {"shell variable", "export PGPASSWORD=gooseberry", {"gooseberry"}},
        {"YAML setting", "secret_key: 'lemon tree'", {"lemon"}},
        {"cookie header", "Cookie: sessionid=abcdefghijk", {"abcdefghijk"}},
        {"one-time password seed", "JBSWY3DPEHPK3PXP", {"JBSWY3DP"}},
        {"long account number", "4111111111111111", {"41111111"}},
        {"private key setting", "priv_key=MIIEvQIBADANBgkq", {"MIIEvQIB"}},
        {"single-quoted key", "{'refresh_token': 'lime-green-tree'}", {"lime"}},
        {"':=' separator", "password:=quartzite", {"quartzite"}},
        {"'=>' separator", "token => 'chartreuse'", {"chartreuse"}},
        {"key of several words", "Access Key ID: plainkeyid", {"plainkeyid"}},
        {"secret split by zero-width spaces", "AKIA\u200BIOSFODNN\u200B7EXAMPLE", {"IOSFODNN"}},
        {"secret split by a NUL", "AKIAIOSF\0ODNN7EXAMPLE"s, {"AKIAIOSF", "ODNN7"}},
        {"secret on the next line", "psqlODBC 13.02\npassword=nightingale", {"nightingale"}},
    };
    return shapes;
}
