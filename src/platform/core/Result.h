#pragma once

#include <optional>
#include <string>
#include <utility>

// Errors are values: an operation that can fail returns a Status or a Result<T>
// and the caller checks it. Nothing in our code throws.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Fail(std::string message) { return Status(std::move(message)); }

    [[nodiscard]] bool IsOk() const { return !error.has_value(); }
    explicit operator bool() const { return IsOk(); }
    [[nodiscard]] const std::string& Error() const {
        static const std::string none;
        return error ? *error : none;
    }

private:
    Status() = default;
    explicit Status(std::string message) : error(std::move(message)) {}
    std::optional<std::string> error;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T result) : value(std::move(result)) {}  // NOLINT: implicit on purpose, like returning a T
    static Result Fail(std::string message) { return Result(std::nullopt, std::move(message)); }

    [[nodiscard]] bool IsOk() const { return value.has_value(); }
    explicit operator bool() const { return IsOk(); }
    [[nodiscard]] T& Value() { return *value; }
    [[nodiscard]] const T& Value() const { return *value; }
    [[nodiscard]] T& operator*() { return *value; }
    [[nodiscard]] const T& operator*() const { return *value; }
    [[nodiscard]] T* operator->() { return &*value; }
    [[nodiscard]] const T* operator->() const { return &*value; }
    [[nodiscard]] const std::string& Error() const { return error; }
    [[nodiscard]] Status ToStatus() const { return IsOk() ? Status::Ok() : Status::Fail(error); }

private:
    Result(std::nullopt_t, std::string message) : error(std::move(message)) {}
    std::optional<T> value;
    std::string error;
};
