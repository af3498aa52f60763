#include "velconnect/errors/datasourceexception.h"

#include "core/connectorsbase.h"

namespace DataSourceExceptionUtils {
ErrorMessagePriorityMap ConnectorsBaseErrorMsgPriorities() {
    // A fresh object every time; it is ours from here and freed on return, whatever happens.
    const std::unique_ptr<IErrorMessagePriorities> priorities =
        ObjectFactoryUtils::CreateObjectAs<IErrorMessagePriorities>(
            ConnectorsBase::kFactoryId, ConnectorsBase::kErrorMessagePrioritiesId);
    if (!priorities)
        return {};
    return std::move(priorities->Priorities());
}
} // namespace DataSourceExceptionUtils
