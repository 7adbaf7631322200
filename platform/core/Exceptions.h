/*
 * Defines a common exception base that carries a message string, plus a flat set of error types
 * that differ only in their type. A handler can pick one error by its class, the whole family
 * through Exception, or these together with the standard ones through std::exception.
 */
#pragma once
// The exception family. Messages are part of the interface: callers and tests compare them
// word for word, so build them with Format() from the documented texts.

#include <stdexcept>
#include <string>

namespace ov {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  // The pointer refers to message_, so it is valid only while this exception object lives.
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// The inherited constructors let each declared type be built from a message just like its base.
#define OV_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  };

// These all derive directly from Exception, so catching one never catches another.
OV_DECLARE_EXCEPTION(ESVGException, Exception)
OV_DECLARE_EXCEPTION(EListError, Exception)
OV_DECLARE_EXCEPTION(EArgumentOutOfRangeException, Exception)
OV_DECLARE_EXCEPTION(EGHashtableError, Exception)
OV_DECLARE_EXCEPTION(EConversionError, Exception)
OV_DECLARE_EXCEPTION(EClassNotFound, Exception)
OV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
OV_DECLARE_EXCEPTION(EAssertionFailed, Exception)
OV_DECLARE_EXCEPTION(EAbort, Exception)
OV_DECLARE_EXCEPTION(EAbstractError, Exception)
OV_DECLARE_EXCEPTION(EInvalidCast, Exception)
OV_DECLARE_EXCEPTION(EResNotFound, Exception)
OV_DECLARE_EXCEPTION(EFOpenError, Exception)
OV_DECLARE_EXCEPTION(EReadError, Exception)
OV_DECLARE_EXCEPTION(EStreamError, Exception)
OV_DECLARE_EXCEPTION(EFormatError, Exception)
OV_DECLARE_EXCEPTION(EXMLParseError, Exception)
OV_DECLARE_EXCEPTION(EInvalidCallingConditions, Exception)
OV_DECLARE_EXCEPTION(EBase64Error, Exception)

#undef OV_DECLARE_EXCEPTION

}  // namespace ov
