<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th_TH">
<context>
    <name>IDP_ERR_DELIMITER_MUST_BE_AT_LEAST_LENGTH_ONE</name>
    <message>
        <source>Delimiter cannot be the empty string.</source>
        <translation>ตัวคั่นต้องไม่เป็นสตริงว่าง</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_DATEPART_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function is not supported by the database.</source>
        <translation>ฐานข้อมูลไม่รองรับส่วนของวันที่ %1 ในฟังก์ชัน %2</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_EXPR_ARG_STARTOFWEEK_UNSUPPORTED</name>
    <message>
        <source>The date part %1 in the %2 function does not support the start_of_week parameter.</source>
        <translation>ส่วนของวันที่ %1 ในฟังก์ชัน %2 ไม่รองรับพารามิเตอร์ start_of_week</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_FROM_RIGHT_NOT_SUPPORTED</name>
    <message>
        <source>Splitting from right is not supported by the data source.</source>
        <translation>แหล่งข้อมูลไม่รองรับการแยกจากด้านขวา</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_MORE_THAN_X_COLUMNS_NOT_SUPPORTED</name>
    <message>
        <source>Only %1 or fewer splits are supported.</source>
        <translation>รองรับการแยกได้ไม่เกิน %1 ครั้งเท่านั้น</translation>
    </message>
</context>
<context>
    <name>IDP_ERR_SPLIT_ON_ZEROTH_COLUMN_NOT_SUPPORTED</name>
    <message>
        <source>0 is not a valid token number.</source>
        <translation>0 ไม่ใช่หมายเลขโทเค็นที่ถูกต้อง</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_ERROR</name>
    <message>
        <source>Velorix identified the following errors for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix พบข้อผิดพลาดต่อไปนี้สำหรับแหล่งข้อมูล ODBC ชื่อ &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_REMARK</name>
    <message>
        <source>Velorix has the following remarks for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix มีหมายเหตุต่อไปนี้สำหรับแหล่งข้อมูล ODBC ชื่อ &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDP_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>Velorix identified the following warnings for the ODBC data source named &apos;%1&apos;:</source>
        <translation>Velorix พบคำเตือนต่อไปนี้สำหรับแหล่งข้อมูล ODBC ชื่อ &apos;%1&apos;:</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_CASE_REQUIRE_ISNULL</name>
    <message>
        <source>CASE statement requires ISNULL implementation</source>
        <translation>คำสั่ง CASE ต้องมีการใช้งาน ISNULL</translation>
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
        <translation>ไฟล์ JSON</translation>
    </message>
</context>
<context>
    <name>IDS_DATASOURCE_DESC_TEXTSCAN</name>
    <message>
        <source>Text file</source>
        <translation>ไฟล์ข้อความ</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_LOADING_RESOURCE</name>
    <message>
        <source>Unable to find localized resource &apos;%1&apos;</source>
        <translation>ไม่พบทรัพยากรที่แปลเป็นภาษาท้องถิ่น &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_NOT_FOUND</name>
    <message>
        <source>Unable to find connection &apos;%1&apos;</source>
        <translation>ไม่พบการเชื่อมต่อ &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DCL_ERROR_PARSING_BAD_FORMAT</name>
    <message>
        <source>Error parsing connection list. Invalid format: &apos;%1&apos;</source>
        <translation>เกิดข้อผิดพลาดในการแยกวิเคราะห์รายการการเชื่อมต่อ รูปแบบไม่ถูกต้อง: &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED</name>
    <message>
        <source>%1 is not supported by this version of Velorix.</source>
        <translation>Velorix เวอร์ชันนี้ไม่รองรับ %1</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_LINUX</name>
    <message>
        <source>The %1 connection type is not supported on Linux.</source>
        <translation>ไม่รองรับการเชื่อมต่อประเภท %1 บน Linux</translation>
    </message>
</context>
<context>
    <name>IDS_DS_NOT_SUPPORTED_ON_MAC</name>
    <message>
        <source>The %1 connection type is not supported on Velorix Desktop on the Mac.</source>
        <translation>Velorix Desktop บน Mac ไม่รองรับการเชื่อมต่อประเภท %1</translation>
    </message>
</context>
<context>
    <name>IDS_DS_VERSION_NOT_SUPPORTED</name>
    <message>
        <source>%1 versions older than %2 are not supported by this version of Velorix.</source>
        <translation>Velorix เวอร์ชันนี้ไม่รองรับ %1 เวอร์ชันที่เก่ากว่า %2</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_RECOMMENDED</name>
    <message>
        <source>This ODBC driver does not support all the capabilities used by Velorix. While many capabilities are available, you may want to create a Velorix data extract for complete functionality.</source>
        <translation>ไดรเวอร์ ODBC นี้ไม่รองรับความสามารถทั้งหมดที่ Velorix ใช้ แม้ว่าจะมีความสามารถหลายอย่างให้ใช้งานได้ แต่คุณอาจต้องการสร้างการแยกข้อมูลของ Velorix เพื่อให้ใช้งานฟังก์ชันได้อย่างสมบูรณ์</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED</name>
    <message>
        <source>Create a Velorix data extract to use the full functionality of Velorix.</source>
        <translation>สร้างการแยกข้อมูลของ Velorix เพื่อใช้งานฟังก์ชันทั้งหมดของ Velorix</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_REQUIRED_DETAILS</name>
    <message>
        <source>This ODBC driver does not support important capabilities used by Velorix.</source>
        <translation>ไดรเวอร์ ODBC นี้ไม่รองรับความสามารถที่สำคัญซึ่ง Velorix ใช้</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_EXTRACT_UNSUPPORTED</name>
    <message>
        <source>This ODBC driver has significant limitations and does not support important capabilities used by Velorix. You will experience limited functionality and may not be able to query the data source or create a data extract.</source>
        <translation>ไดรเวอร์ ODBC นี้มีข้อจำกัดอย่างมากและไม่รองรับความสามารถที่สำคัญซึ่ง Velorix ใช้ คุณจะใช้งานฟังก์ชันได้อย่างจำกัด และอาจไม่สามารถคิวรีแหล่งข้อมูลหรือสร้างการแยกข้อมูลได้</translation>
    </message>
</context>
<context>
    <name>IDS_GENERICODBC_LIMITATION_WARNING</name>
    <message>
        <source>The basic capabilities required by Velorix are available with this ODBC driver. However, we&apos;ve detected that it does not support everything used by Velorix.</source>
        <translation>ความสามารถพื้นฐานที่ Velorix ต้องการพร้อมใช้งานกับไดรเวอร์ ODBC นี้ อย่างไรก็ตาม เราตรวจพบว่าไดรเวอร์นี้ไม่รองรับทุกอย่างที่ Velorix ใช้</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_CUBE</name>
    <message>
        <source>Cube</source>
        <translation>คิวบ์</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DATABASE</name>
    <message>
        <source>Database</source>
        <translation>ฐานข้อมูล</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_DIRECTORY</name>
    <message>
        <source>Directory</source>
        <translation>ไดเรกทอรี</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_FILE_NAME</name>
    <message>
        <source>File Name</source>
        <translation>ชื่อไฟล์</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER</name>
    <message>
        <source>Server</source>
        <translation>เซิร์ฟเวอร์</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_SERVER_VERSION</name>
    <message>
        <source>Server Version</source>
        <translation>เวอร์ชันเซิร์ฟเวอร์</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TABLE</name>
    <message>
        <source>Table</source>
        <translation>ตาราง</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_TYPE</name>
    <message>
        <source>Type</source>
        <translation>ประเภท</translation>
    </message>
</context>
<context>
    <name>IDS_PROP_USER_NAME</name>
    <message>
        <source>Username</source>
        <translation>ชื่อผู้ใช้</translation>
    </message>
</context>
<context>
    <name>IDS_TYPE_UNKNOWN</name>
    <message>
        <source>unknown</source>
        <translation>ไม่ทราบ</translation>
    </message>
</context>
</TS>
