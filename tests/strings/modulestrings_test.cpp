/*
 * Checks the module string table and its lookups. The table must match a reference TSV row by row,
 * and every embedded translation must cover every entry with the same placeholders. Locale texts
 * fall back by region, script subtag or the thread's session language, and the translator cache
 * holds only locales that have a file. The later tests install a SessionScope to give a thread a
 * language, and run lookups from several threads at once to check that they agree.
 */
#include "velconnect/strings/modulestrings.h"

#include "core/context.h"

#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace VS = VelConnectStrings;

namespace {
// These are the locales that have an embedded translation file. The cache test treats this list as
// the full set of locales the cache may ever hold.
const char* const kLocales[] = {"ar_YE", "de_DE", "en_GB", "es_ES", "fr_CA", "fr_FR", "ga_IE", "it_IT",
                                "ja_JP", "ko_KR", "pt_BR", "sv_SE", "th_TH", "zh_CN", "zh_TW"};

struct Row {
    std::string name;
    uint32_t id;
    std::string english;
};

// Each line holds a name, a hex id and the English text, separated by tabs. The last getline reads
// to the end of the line, so the English text may itself contain tabs. A missing file yields no
// rows, which then fails the size assertion of 35.
std::vector<Row> ReferenceTable() {
    std::ifstream in(std::string(VELCONNECT_TEST_DATA) + "/module_strings.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        Row r;
        std::string id;
        std::getline(ss, r.name, '\t');
        std::getline(ss, id, '\t');
        std::getline(ss, r.english);
        // The id is parsed as base 16, so a column holding "1A" becomes 26.
        r.id = uint32_t(std::stoul(id, nullptr, 16));
        rows.push_back(r);
    }
    return rows;
}

// The placeholders of a text, in sorted order ("%2 ... %1" -> {%1, %2}).
std::multiset<QString> Placeholders(const QString& text) {
    std::multiset<QString> out;
    // The pattern takes whole numbers, so "%12" is a single placeholder. Because the result is a
    // multiset, it also counts repeats: "%1 %1" does not equal "%1".
    QRegularExpressionMatchIterator it = QRegularExpression("%\\d+").globalMatch(text);
    while (it.hasNext())
        out.insert(it.next().captured(0));
    return out;
}

// The locale is stored exactly as given, which lets tests pass hyphenated forms such as "de-DE".
std::shared_ptr<SessionContext> Session(const char* locale) {
    auto s = std::make_shared<SessionContext>();
    s->sessionId = "session-1";
    s->locale = locale;
    return s;
}
} // namespace

// Entries are compared by position, so the table's order must follow the file. The set of 35
// distinct ids shows that no id repeats.
TEST(ModuleStrings, TableMatchesTheReference) {
    const std::vector<Row> reference = ReferenceTable();
    ASSERT_EQ(reference.size(), 35u);
    const auto& entries = VS::Entries();
    ASSERT_EQ(entries.size(), reference.size());
    std::set<uint32_t> ids;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, reference[i].name);
        EXPECT_EQ(uint32_t(entries[i].id), reference[i].id) << reference[i].name;
        EXPECT_EQ(entries[i].english, reference[i].english) << reference[i].name;
        // No session is active on this thread, so the lookup must return the English text.
        EXPECT_EQ(VS::LookupString(reference[i].id), TString(reference[i].english)) << reference[i].name;
        ids.insert(reference[i].id);
    }
    EXPECT_EQ(ids.size(), 35u);
}

TEST(ModuleStrings, EveryEmbeddedTranslationIsCompleteAndKeepsItsPlaceholders) {
    for (const char* locale : kLocales) {
        QTranslator translator;
        // The resource name is built from the locale. The ASSERT ends the test at the first file
        // that fails to load.
        ASSERT_TRUE(translator.load(QString(":/velconnect/TQRC_MODSTRINGS_") + locale)) << locale;
        // For English locales the check against the source text is skipped, since their text may
        // equal it.
        const bool english = QString(locale).startsWith("en");
        for (const VS::Entry& e : VS::Entries()) {
            // The entry's name serves as the translation context and its English text as the
            // source.
            const QString translated = translator.translate(e.name, e.english);
            EXPECT_FALSE(translated.isEmpty()) << locale << " " << e.name;
            EXPECT_EQ(Placeholders(translated), Placeholders(e.english)) << locale << " " << e.name;
            // A sentence left in English is an untranslated entry; single words ("Server" in German) and
            // product names may be the same.
            if (!english && QString(e.english).contains(' ') &&
                e.id != VS::IDS_DATASOURCE_DESC_EXCEL_DIRECT) {
                EXPECT_NE(translated.toStdString(), e.english) << locale << " " << e.name;
            }
        }
    }
}

TEST(ModuleStrings, GermanAndItsFallbacks) {
    // The German text is kept so that the fallbacks below can be compared against it.
    const TString german = VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "de_DE");
    EXPECT_NE(german, TString("Unable to find connection '%1'"));
    EXPECT_TRUE(german.contains("Verbindung")) << german.ToUtf8();
    EXPECT_TRUE(german.contains("'%1'"));

    // The platform's default locale is English without loading anything.
    EXPECT_EQ(VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "en_US"),
              TString("Unable to find connection '%1'"));
    // Answering "en_US" must not add it to the cache.
    const std::vector<TString> before = VS::CachedLocales();
    EXPECT_EQ(std::count(before.begin(), before.end(), TString("en_US")), 0);

    // Austria has no file of its own: German from Germany, under Germany's translator.
    EXPECT_EQ(VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "de_AT"), german);
    const std::vector<TString> after = VS::CachedLocales();
    EXPECT_EQ(std::count(after.begin(), after.end(), TString("de_AT")), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), TString("de_DE")), 1);

    // An unsupported language falls back to English.
    EXPECT_EQ(VS::LookupStringForLocale(VS::IDS_PROP_TABLE, "xx_YY"), TString("Table"));
}

TEST(ModuleStrings, ChineseFollowsTheScriptSubtag) {
    const TString traditional =
        QString::fromUtf8("\xE4\xBC\xBA\xE6\x9C\x8D\xE5\x99\xA8\xE7\x89\x88\xE6\x9C\xAC");
    const TString simplified =
        QString::fromUtf8("\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE7\x89\x88\xE6\x9C\xAC");
    const struct {
        const char* locale;
        const TString& expected;
    } cases[] = {{"zh-Hant", traditional}, {"zh-Hant-TW", traditional}, {"zh_HK", traditional},
                 {"zh-Hans", simplified},  {"zh-Hans-HK", simplified},  {"zh-CN", simplified}};
    for (const auto& c : cases)
        EXPECT_EQ(VS::LookupStringForLocale(VS::IDS_PROP_SERVER_VERSION, c.locale), c.expected) << c.locale;
}

TEST(ModuleStrings, TranslatorCacheHoldsOnlySupportedLocales) {
    // Locale texts come from users and sessions; however many distinct ones arrive, the cache keeps one
    // translator per translation file.
    for (int i = 0; i < 500; ++i) {
        // The loop makes 500 region variants, "de_X0" to "de_X499", which must all read German.
        // Each "user-text-N" is unsupported, and neither kind may grow the cache.
        const TString locale = QString("de_X%1").arg(i);
        EXPECT_EQ(VS::LookupStringForLocale(VS::IDS_PROP_TABLE, locale),
                  VS::LookupStringForLocale(VS::IDS_PROP_TABLE, "de_DE"));
        VS::LookupStringForLocale(VS::IDS_PROP_TABLE, QString("user-text-%1").arg(i));
    }
    const std::vector<TString> cached = VS::CachedLocales();
    std::set<TString> supported(std::begin(kLocales), std::end(kLocales));
    // Every cached name must be one of kLocales.
    EXPECT_LE(cached.size(), supported.size());
    for (const TString& locale : cached)
        EXPECT_EQ(supported.count(locale), 1u) << locale.ToUtf8();
}

// No session is active here, so every entry reads in English.
TEST(ModuleStrings, CallersLanguageFollowsTheThreadsSession) {
    for (const VS::Entry& e : VS::Entries())
        EXPECT_EQ(VS::LookupString(e.id), TString(e.english)) << e.name;
    EXPECT_EQ(VS::LookupString(VS::IDS_TYPE_UNKNOWN), TString("unknown"));
    // An unknown id gives an empty string, with or without a locale.
    EXPECT_TRUE(VS::LookupString(0x12345678).isEmpty());
    EXPECT_TRUE(VS::LookupStringForLocale(0x12345678, "de_DE").isEmpty());
    // Each arg fills the next placeholder: %1 becomes "Oracle" and %2 becomes "12".
    EXPECT_EQ(VS::LookupFormat(VS::IDS_DS_VERSION_NOT_SUPPORTED).arg("Oracle").arg("12").ToString(),
              TString("Oracle versions older than 12 are not supported by this version of Velorix."));

    {
        // A hyphenated session locale must resolve to the same translation as "de_DE".
        const SessionScope scope(Session("de-DE"));
        const TString german = VS::LookupString(VS::IDS_DCL_ERROR_NOT_FOUND);
        EXPECT_EQ(german, VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "de_DE"));
        // A locale without a translation borrows the session's language.
        EXPECT_EQ(VS::LookupStringForLocale(VS::IDS_DCL_ERROR_NOT_FOUND, "xx_YY"), german);
        EXPECT_TRUE(VS::LookupFormat(VS::IDS_DCL_ERROR_NOT_FOUND).arg("Sales").ToString().contains("Sales"));

        // Another thread has no session, so it reads English.
        TString other;
        // The new thread never installs a SessionScope, so its lookup sees no session.
        std::thread([&] { other = VS::LookupString(VS::IDS_DCL_ERROR_NOT_FOUND); }).join();
        EXPECT_EQ(other, TString("Unable to find connection '%1'"));
    }
    // Once the scope has ended, the lookup is back to English.
    EXPECT_EQ(VS::LookupString(VS::IDS_DCL_ERROR_NOT_FOUND), TString("Unable to find connection '%1'"));
}

TEST(ModuleStrings, LookupsFromManyThreadsAgree) {
    // The list includes locales without a file of their own (pt_PT, zh_HK, en_US, es_MX), so
    // fallback and cache insertion run while other threads are reading.
    const char* locales[] = {"de_DE", "fr_CA", "ja_JP", "pt_PT", "zh_HK", "sv_SE", "en_US", "es_MX"};
    std::vector<TString> expected;
    for (const char* l : locales)
        expected.push_back(VS::LookupStringForLocale(VS::IDS_PROP_SERVER_VERSION, l));
    std::vector<std::thread> threads;
    // This counter is atomic because all eight threads increment it.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const SessionScope scope(Session(locales[t]));
            for (int i = 0; i < 200; ++i) {
                // The index k rotates through the locales. For example, t=3 and i=6 gives 9 % 8 =
                // 1, which is "fr_CA".
                const size_t k = size_t(t + i) % (sizeof locales / sizeof *locales);
                if (VS::LookupStringForLocale(VS::IDS_PROP_SERVER_VERSION, locales[k]) != expected[k])
                    ++mismatches;
                // Thread t's session uses locales[t], so its plain lookup must match expected[t].
                if (VS::LookupString(VS::IDS_PROP_SERVER_VERSION) != expected[size_t(t)])
                    ++mismatches;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
}
