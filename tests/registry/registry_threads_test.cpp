// Races that ThreadSanitizer checks: lookups while dialects are registered, and concurrent first calls of
// the process-wide registries and of the credentials cache.
#include "registry_fixture.h"

#include "ansidialect.h"

#include "velconnect/dialects/dialectregistry.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// Declares its own public default constructor so each test can build a registry of its own as a
// local object.
class TestDialectRegistry : public DialectRegistry {
public:
    TestDialectRegistry() = default;
};

// Function-local statics: every call returns the same address, so readers can compare lookup
// results by pointer; Old and New share the name "race" and differ only in version, 1 against 2.
IBaseDialect* Old() {
    static AnsiDialect dialect("race", VersionNumber({1}));
    return &dialect;
}
IBaseDialect* New() {
    static AnsiDialect dialect("race", VersionNumber({2}));
    return &dialect;
}

// Starts `count` threads that wait for each other before running `body(index)`.
template <class Body> void RunTogether(int count, Body body) {
    std::atomic<int> waiting{count};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            // Each thread counts itself in and then spins until all `count` threads have started,
            // so the bodies begin close together and overlap as much as possible; `waiting` lives
            // on until every thread is joined.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            body(i);
        });
    for (std::thread& t : threads)
        t.join();
}
} // namespace

TEST(RegistryThreads, DialectLookupsDuringRegistration) {
    TestDialectRegistry registry;
    // Version 1 is registered before any reader starts, so the exact lookup of version 1 must find
    // Old on every pass.
    registry.RegisterDialect(Old, "race-old", "race", VersionNumber({1}), "");
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            // Each pass adds version 2, registers Old under one of 50 names that repeat ("other-0"
            // to "other-49"), then removes version 2, so readers see version 2 come and go.
            registry.RegisterDialect(New, "race-new", "race", VersionNumber({2}), "");
            registry.RegisterDialect(Old, "", "other-" + TString::Number(i % 50), VersionNumber({1}), "");
            registry.UnregisterDialect("race", VersionNumber({2}), "");
        }
        done = true;
    });
    RunTogether(3, [&](int) {
        while (!done.load()) {
            // Asking for version 5 gives Old or New, depending on whether the writer has version 2
            // registered at that moment; null or any other pointer counts as wrong.
            const IBaseDialect* best = registry.GetBestDialect("race", VersionNumber({5}), "");
            if (best != Old() && best != New())
                ++wrong;
            if (registry.GetExactDialect("race", VersionNumber({1}), "") != Old())
                ++wrong;
            // The results are not checked; these calls only race against the writer so
            // ThreadSanitizer can see them.
            registry.GetDialectByName("race-new");
            registry.GetDialectNameList();
        }
    });
    writer.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(RegistryThreads, FirstCallsMakeOneRegistryEach) {
    // One slot per thread, each written only by its own thread and read after RunTogether has
    // joined them all.
    std::vector<const Connect::IRegistry*> classRegistries(4);
    std::vector<DialectRegistry*> dialectRegistries(4);
    RunTogether(4, [&](int i) {
        classRegistries[size_t(i)] = &Connect::Registry::Instance();
        dialectRegistries[size_t(i)] = DialectRegistry::Singleton();
    });
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(classRegistries[size_t(i)], classRegistries[0]);
        EXPECT_EQ(dialectRegistries[size_t(i)], dialectRegistries[0]);
    }
}

TEST(RegistryThreads, CredentialsCacheUnderConcurrentFirstCalls) {
    AppConfig::SetTestMode(true);
    // The environment is set before any thread reads it.
    for (int c = 0; c < 8; c += 2) {
        const std::string cls = "race" + std::to_string(c);
        ::setenv(("CYB_" + cls + "_LOGIN_ID").c_str(), "login", 1);
        ::setenv(("CYB_" + cls + "_API_KEY").c_str(), "key", 1);
    }
    std::atomic<int> wrong{0};
    RunTogether(4, [&](int) {
        for (int round = 0; round < 50; ++round)
            for (int c = 0; c < 8; ++c) {
                const bool expected = c % 2 == 0;
                if (Connect::Registry::IsCredentialsServiceTestClientEnabled("race" + TString::Number(c)) !=
                    expected)
                    ++wrong;
            }
    });
    EXPECT_EQ(wrong.load(), 0);
    // Answers are kept: a later change of the environment is not seen.
    ::unsetenv("CYB_race0_LOGIN_ID");
    EXPECT_TRUE(Connect::Registry::IsCredentialsServiceTestClientEnabled("race0"));
}
