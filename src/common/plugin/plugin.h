#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/orrivan/errors/error.h"

namespace offerdesk::common::plugin {

class PluginContext;

struct VersionType {
  int Major = 0;
  int Minor = 0;
  int Build = 0;
  // "Major.Minor.Build", e.g. "0.3.3".
  std::string String() const;
};

struct Namespace {
  std::string Name;
  std::string Description;
};

struct Flag {
  std::string Name;  // without leading dashes
  std::string Description;
  bool HasValue = false;
};

struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  std::string Description;
  std::string Usage;
  std::optional<std::vector<Flag>> Flags;  // absent (null) when the command has no options

  // "catalog console-api"; the name alone without a namespace.
  std::string FullName() const;
  // The full name, then the full alias when there is one.
  std::vector<std::string> FullNames() const;
};

struct PluginMetadata {
  std::string Name;
  VersionType Version;
  VersionType MinCliVersion;
  std::optional<std::vector<Namespace>> Namespaces;  // absent (null) when none
  std::optional<std::vector<Command>> Commands;
};

// What every plug-in object offers the host protocol.
class Plugin {
 public:
  virtual ~Plugin() = default;
  // Describes the plug-in; must not depend on the host configuration.
  virtual PluginMetadata GetMetadata() = 0;
  // Carries out one command line; `args` are the process arguments after the program name.
  // Returns the process exit status; a failure raised inside propagates to the runner, which
  // turns it into the exit status.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

// The metadata as the host reads it: one compact JSON document, fields in declaration order.
errors::Expected<std::string> MetadataJSON(const PluginMetadata& metadata);

}  // namespace offerdesk::common::plugin
