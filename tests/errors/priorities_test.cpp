#include "errors_fixture.h"

#include "velconnect/errors/datasourceexception.h"

#include "core/objectfactory.h"

#include <atomic>

namespace {
std::atomic<int> sMade{0};
std::atomic<int> sFreed{0};

class CountingPriorities : public IErrorMessagePriorities {
public:
    explicit CountingPriorities(ErrorMessagePriorityMap table) : m_table(std::move(table)) { ++sMade; }
    ~CountingPriorities() override { ++sFreed; }
    ErrorMessagePriorityMap& Priorities() override { return m_table; }

private:
    ErrorMessagePriorityMap m_table;
};

// Stands in for the connectors-base library; keeps credentials out of exceptions like the default one.
class TestProtocolUtils : public IProtocolUtils {
public:
    void NormalizeConnectionAttributes(ConnectionAttributeMap&) const override {}
    const std::set<TString>& GetExceptionExcludedAttributes() const override {
        return ConnectorsBase::CredentialAttributeNames();
    }
};

void InstallConnectorsBase(std::function<std::unique_ptr<IObject>()> priorities) {
    FactoryRegistry::Register(ConnectorsBase::kFactoryId, [priorities] {
        auto f = std::make_unique<ObjectFactoryBase>();
        f->RegisterObject(ConnectorsBase::kProtocolUtilsId,
                          [] { return std::make_unique<TestProtocolUtils>(); });
        if (priorities)
            f->RegisterObject(ConnectorsBase::kErrorMessagePrioritiesId, priorities);
        return f;
    });
}

class PrioritiesTest : public ErrorsTest {
protected:
    void SetUp() override {
        ErrorsTest::SetUp();
        ObjectFactoryUtils::CreateObject(ConnectorsBase::kFactoryId, ConnectorsBase::kProtocolUtilsId);
        sMade = 0;
        sFreed = 0;
    }
    void TearDown() override {
        InstallConnectorsBase([] { return std::make_unique<CountingPriorities>(ErrorMessagePriorityMap{}); });
        ErrorsTest::TearDown();
    }
};
} // namespace

TEST_F(PrioritiesTest, EachCallTakesAFreshObjectAndFreesIt) {
    InstallConnectorsBase([] {
        return std::make_unique<CountingPriorities>(
            ErrorMessagePriorityMap{{"ERR_LOGIN", 10}, {"ERR_NETWORK", 3}});
    });
    ErrorMessagePriorityMap first = DataSourceExceptionUtils::ConnectorsBaseErrorMsgPriorities();
    const ErrorMessagePriorityMap second = DataSourceExceptionUtils::ConnectorsBaseErrorMsgPriorities();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.at("ERR_LOGIN"), 10u);
    first["ERR_LOGIN"] = 1; // the two share nothing
    EXPECT_EQ(second.at("ERR_LOGIN"), 10u);
    EXPECT_EQ(sMade.load(), 2);
    EXPECT_EQ(sFreed.load(), 2);
}

TEST_F(PrioritiesTest, AnEmptyTableIsFreedToo) {
    InstallConnectorsBase([] { return std::make_unique<CountingPriorities>(ErrorMessagePriorityMap{}); });
    EXPECT_TRUE(DataSourceExceptionUtils::ConnectorsBaseErrorMsgPriorities().empty());
    EXPECT_EQ(sFreed.load(), 1);
}

TEST_F(PrioritiesTest, NoObjectGivesAnEmptyTable) {
    InstallConnectorsBase(nullptr);
    EXPECT_TRUE(DataSourceExceptionUtils::ConnectorsBaseErrorMsgPriorities().empty());
    FactoryRegistry::Unregister(ConnectorsBase::kFactoryId);
    EXPECT_TRUE(DataSourceExceptionUtils::ConnectorsBaseErrorMsgPriorities().empty());
}

TEST_F(PrioritiesTest, WhatTheFactoryThrowsReachesTheCaller) {
    InstallConnectorsBase(
        []() -> std::unique_ptr<IObject> { throw std::runtime_error("library not loaded"); });
    EXPECT_THROW(DataSourceExceptionUtils::ConnectorsBaseErrorMsgPriorities(), std::runtime_error);
}

TEST_F(PrioritiesTest, WithoutProtocolUtilitiesCredentialsStillStayOut) {
    FactoryRegistry::Unregister(ConnectorsBase::kFactoryId);
    DataSourceException e("x", TError::ErrorInfo(), DataSourceExceptionType::BadPassword);
    e.SetAttribute("password", "hunter2");
    e.SetAttribute("server", "db");
    EXPECT_EQ(e.GetAttributes().size(), 1u);
}
