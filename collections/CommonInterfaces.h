#pragma once
// Iterator interfaces handed out by the string-keyed tables: the keys (IStringIterator) or the
// object values (IObjectIterator) of a table, in slot order.

#include <string>

#include "platform/core/Object.h"

namespace ov {

class IStringIterator : public IInterface {
 public:
  // The element at the current position, without moving.
  virtual std::string CurrentElement() const = 0;
  virtual int GetCount() const = 0;
  virtual int get_Count() const = 0;
  virtual bool HasMoreElements() const = 0;
  // Moves to the next element and answers it.
  virtual std::string NextElement() = 0;
  virtual void Reset() = 0;
};

class IObjectIterator : public IInterface {
 public:
  virtual TObject* CurrentElement() const = 0;
  virtual int GetCount() const = 0;
  virtual int get_Count() const = 0;
  virtual bool HasMoreElements() const = 0;
  virtual TObject* NextElement() = 0;
  virtual void Reset() = 0;
};

}  // namespace ov
