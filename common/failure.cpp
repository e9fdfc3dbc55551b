/*
 * Carries a failure's file and reason as one value and turns errno codes into a Chinese reason
 * followed by the system's own text. fail and fail_with_errno fill the caller's Failure only when
 * one was passed and always return false, so a caller can report and return in one statement.
 */
#include "failure.h"

#include <cerrno>
#include <cstring>

std::string Failure::message() const {
    return path.empty() ? reason : path + ": " + reason;
}

bool fail(Failure* failure, std::string path, std::string reason) {
    if (failure)
        *failure = {std::move(path), std::move(reason)};
    return false;
}

namespace {

// Null for any errno not listed, which makes system_reason fall back to a generic reason.
const char* chinese_reason(int error_number) {
    switch (error_number) {
    case ENOENT:
        return "文件或目录不存在";
    case ESTALE:
        return "文件在写入之前被换成了别的文件或符号链接，没有写入";
    case EACCES:
    case EPERM:
        return "没有访问权限";
    case EISDIR:
        return "这是一个目录，不是文件";
    case ENOTDIR:
        return "路径中有一部分不是目录";
    case ENOSPC:
        return "磁盘空间不足";
    case EDQUOT:
        return "超出磁盘配额";
    case EROFS:
        return "文件系统是只读的";
    case EIO:
        return "读写出错";
    case ENAMETOOLONG:
        return "路径太长";
    case EBUSY:
        return "文件正被占用";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多";
    case EEXIST:
        return "文件已存在";
    case ELOOP:
        return "符号链接太多，或者不应跟随的符号链接";
    case EXDEV:
        return "不能跨文件系统移动";
    case EFBIG:
        return "文件太大";
    case ENXIO:
        return "设备不存在，或者管道没有读取方";
    case EPIPE:
        return "管道的读取方已经关闭";
    case EAGAIN:
        return "资源暂时不可用";
    case ENOMEM:
        return "内存不足";
    case ETXTBSY:
        return "文件正被作为程序运行";
    case EINVAL:
        return "参数无效";
    default:
        return nullptr;
    }
}

} // namespace

std::string system_reason(int error_number) {
    const char* chinese = chinese_reason(error_number);
    // Both parts are kept: for ENOENT the result is the Chinese reason, then the strerror text in
    // parentheses.
    const std::string system = std::strerror(error_number);
    return std::string(chinese ? chinese : "系统错误") + " (" + system + ")";
}

bool fail_with_errno(Failure* failure, std::string path, int error_number) {
    return fail(failure, std::move(path), system_reason(error_number));
}
