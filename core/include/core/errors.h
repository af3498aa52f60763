#pragma once
// The base exception of the platform and the logic exception of internal consistency checks.

#include "core/text.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A fixed error code of one raising place; its tag is the class name, a marker and the code in eight
// upper-case hex digits, e.g. "DataSourceException_AutoGen_0x421760B0".
class VelorixError {
public:
    VelorixError() = default;
    VelorixError(uint32_t code, TString tag) : m_code(code), m_tag(std::move(tag)) {}
    // From a full tag; the code is read from its trailing "0x" hex digits (0 when there are none).
    static VelorixError MakeError(const TString& tag);
    // From a class name, a marker ("AutoGen", "LogicAssert") and a code.
    static VelorixError MakeError(const TString& className, const TString& marker, uint32_t code);

    uint32_t GetCode() const { return m_code; }
    const TString& GetTagName() const { return m_tag; }
    bool IsEmpty() const { return m_tag.isEmpty(); }
    bool operator==(const VelorixError& o) const { return m_code == o.m_code && m_tag == o.m_tag; }

private:
    uint32_t m_code = 0;
    TString m_tag;
};

// Which component an error is blamed on, by number.
enum class ErrorSource : int {
    Unknown = 0,
    User = 1,
    Server = 2,
    DataSource = 3,
    Network = 4,
    Configuration = 5,
    // A service the request depends on was unavailable or too slow (a server refusing connections).
    External = 7,
};

// gRPC status codes (the numbers are gRPC's).
namespace GrpcStatus {
enum Code : int {
    OK = 0,
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};
}

namespace TError {
struct ErrorInfo {
    VelorixError error;
    ErrorSource source = ErrorSource::Unknown;
    int grpcStatus = GrpcStatus::Unknown;
    std::map<TString, TString> auxData;

    ErrorInfo() = default;
    ErrorInfo(VelorixError e, ErrorSource s, int status)
        : error(std::move(e)), source(s), grpcStatus(status) {}
};
} // namespace TError

class VelorixException : public std::exception {
public:
    VelorixException() = default;
    explicit VelorixException(const TString& message, std::shared_ptr<TError::ErrorInfo> info = nullptr);
    VelorixException(const VelorixException&) = default;
    VelorixException& operator=(const VelorixException&) = default;
    ~VelorixException() override = default;

    const char* what() const noexcept override;
    void AddMessage(const TString& message);
    const std::vector<TString>& GetMessages() const { return m_messages; }
    // Every message in order, joined by a line feed.
    TString GetConcatenatedMessages() const;

    // Shared between copies: a copy that changes its error info changes it for all.
    const std::shared_ptr<TError::ErrorInfo>& GetErrorInfo() const { return m_errorInfo; }
    void SetErrorInfo(std::shared_ptr<TError::ErrorInfo> info) { m_errorInfo = std::move(info); }
    TString GetAuxData(const TString& key) const;
    void SetAuxData(const TString& key, const TString& value);

    virtual std::unique_ptr<VelorixException> Clone() const {
        return std::make_unique<VelorixException>(*this);
    }
    [[noreturn]] virtual void Rethrow() const { throw *this; }

private:
    std::vector<TString> m_messages;
    std::shared_ptr<TError::ErrorInfo> m_errorInfo;
    mutable std::string m_what;
};

// Raised by internal consistency checks: the failed condition's text, the raising source and its error.
class LogicException : public VelorixException {
public:
    LogicException(const TString& condition, const TString& source, int line);
    const TString& GetCondition() const { return m_condition; }
    const TString& GetSource() const { return m_source; }
    int GetLine() const { return m_line; }
    const VelorixError& GetError() const { return GetErrorInfo()->error; }

    std::unique_ptr<VelorixException> Clone() const override {
        return std::make_unique<LogicException>(*this);
    }
    [[noreturn]] void Rethrow() const override { throw *this; }

private:
    TString m_condition;
    TString m_source;
    int m_line;
};

class NotImplementedException : public VelorixException {
public:
    explicit NotImplementedException(const TString& what);
    std::unique_ptr<VelorixException> Clone() const override {
        return std::make_unique<NotImplementedException>(*this);
    }
    [[noreturn]] void Rethrow() const override { throw *this; }
};

// The assertion's code is derived from its source and condition text, so each raising place keeps a
// fixed "LogicException_LogicAssert_0x…" tag across builds.
[[noreturn]] void ThrowLogicException(const TString& source, int line, const TString& condition);

#define VEL_LOGIC_ASSERT(expr, conditionText, source)                                                        \
    do {                                                                                                     \
        if (!(expr))                                                                                         \
            ::ThrowLogicException(source, __LINE__, conditionText);                                          \
    } while (false)
