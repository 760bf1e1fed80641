/*
 * Takes a registry script from raw text to changes in the registry. ParseRegistryScript decodes
 * the text, expands the replacements and builds the tree; one RunRegistryScript applies a tree
 * inside a single transaction, and the other chains parsing and running. A step runs only when the
 * one before it succeeded, and the failure that stopped the work is the one reported.
 */
#include "platform/comkit/registrar/registrar.h"

#include "platform/com/comerrors.h"
#include "platform/comkit/registrar/parser.h"
#include "platform/comkit/registrar/replacement.h"
#include "platform/comkit/registrar/runner.h"
#include "platform/comkit/registrar/script_text.h"
#include "platform/registry/transaction.h"

namespace vantrel::comkit {

bool ParseRegistryScript(std::string_view script, const Replacements& replacements, RegistryScript& tree,
                         ScriptError& error) {
  // Cleared before the first early return, so a failure leaves no entries from an earlier call.
  tree = RegistryScript{};
  if (script.size() > kMaxScriptBytes) {
    error = {0, "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes"};
    return false;
  }
  ExpandedScript expanded;
  if (!ExpandReplacements(DecodeScriptText(script), replacements, expanded, error)) return false;
  return ParseExpandedScript(expanded, tree, error);
}

HRESULT RunRegistryScript(const RegistryScript& tree, bool registering, ScriptError* error) {
  ScriptError failure;
  RegistryTransaction transaction;
  LSTATUS status = transaction.Status();
  // A transaction whose Status is an error skips the run and the commit and goes to the same error
  // report.
  if (status == ERROR_SUCCESS) {
    status = registering ? RegisterScript(tree, failure) : UnregisterScript(tree, failure);
  }
  // Without a commit the transaction rolls back whatever the run changed before it failed.
  if (status == ERROR_SUCCESS) status = transaction.Commit();
  if (status == ERROR_SUCCESS) return S_OK;
  // A run that failed with its own message keeps it; a commit that fails with status 5 gives a
  // text ending in (registry error 5).
  if (failure.message.empty()) failure = {0, "the registry could not keep the changes (registry error " + std::to_string(status) + ")"};
  if (error != nullptr) *error = std::move(failure);
  return HRESULT_FROM_WIN32(status);
}

HRESULT RunRegistryScript(std::string_view script, bool registering, const Replacements& replacements,
                          std::string* error) {
  RegistryScript tree;
  ScriptError failure;
  // This result stands only when parsing fails; otherwise the run's own replaces it.
  HRESULT hr = DISP_E_EXCEPTION;
  if (ParseRegistryScript(script, replacements, tree, failure)) hr = RunRegistryScript(tree, registering, &failure);
  if (FAILED(hr) && error != nullptr) *error = failure.ToString();
  return hr;
}

}  // namespace vantrel::comkit
