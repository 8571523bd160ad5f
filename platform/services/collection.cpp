// Collections of numbers or LOB locators, with element access by index,
// append, trim and iterators.
#include "state.h"

using namespace hxp;

namespace {

using Element = OCIColl::Element;

// Gives a collection its own locator for each LOB element, independent of the one passed in.
// OCICollTrim and hxp_coll_free release these copies.
OCILobLocator *copy_lob(const OCILobLocator *from) {
  OCILobLocator *lob = hxp_lob_create(from->kind);
  lob->bytes = from->bytes;
  lob->chars = from->chars;
  return lob;
}

// The addresses lead into the stored element, not to a copy: a write through them changes the
// collection, and they end with the element. For a LOB the result is the address of the locator
// pointer, hence one more level of indirection than for a number.
void element_address(Element &e, hxp_coll_kind kind, dvoid **elem, dvoid **elemind) {
  if (elem)
    *elem = kind == HXP_COLL_NUMBER ? static_cast<void *>(&e.number) : static_cast<void *>(&e.lob);
  if (elemind) *elemind = &e.ind;
}

// Run by the OCI collection calls before they touch coll. A dead environment is answered by status
// alone, while a dead collection also records an error on err.
sword check(OCIEnv *env, OCIError *err, const OCIColl *coll) {
  if (!is_live(env, HandleKind::Env)) return OCI_INVALID_HANDLE;
  if (!is_live(coll, HandleKind::Coll))
    return fail(err, ErrorCode::InvalidArgument, "not a live collection");
  return OCI_SUCCESS;
}

}  // namespace

extern "C" {

OCI_API sword OCICollSize(OCIEnv *env, OCIError *err, const OCIColl *coll, sb4 *size) {
  // The call object comes before any argument check, here and in the other OCI functions below, so
  // a call it refuses returns its status with the arguments unexamined.
  ServiceCall call(HXP_SVC_COLL_SIZE, err);
  if (!call.ok()) return call.status();
  if (sword s = check(env, err, coll); s != OCI_SUCCESS) return s;
  if (size == nullptr) return fail(err, ErrorCode::InvalidArgument, "OCICollSize: size is NULL");
  *size = static_cast<sb4>(coll->elements.size());
  return OCI_SUCCESS;
}

OCI_API sword OCICollGetElem(OCIEnv *env, OCIError *err, const OCIColl *coll, sb4 index,
                             boolean *exists, dvoid **elem, dvoid **elemind) {
  ServiceCall call(HXP_SVC_COLL_GET_ELEM, err);
  if (!call.ok()) return call.status();
  if (sword s = check(env, err, coll); s != OCI_SUCCESS) return s;
  if (exists == nullptr || elem == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCICollGetElem: exists or elem is NULL");
  auto *c = const_cast<OCIColl *>(coll);
  *exists = index >= 0 && std::size_t(index) < c->elements.size();
  // An index outside 0 to size - 1 is no error: the call succeeds with *exists FALSE and leaves
  // *elem and *elemind as they were.
  if (*exists) element_address(c->elements[std::size_t(index)], c->kind, elem, elemind);
  return OCI_SUCCESS;
}

OCI_API sword OCICollAppend(OCIEnv *env, OCIError *err, const dvoid *elem, const dvoid *elemind,
                            OCIColl *coll) {
  ServiceCall call(HXP_SVC_COLL_APPEND, err);
  if (!call.ok()) return call.status();
  if (sword s = check(env, err, coll); s != OCI_SUCCESS) return s;
  if (elem == nullptr) return fail(err, ErrorCode::InvalidArgument, "OCICollAppend: elem is NULL");
  Element e;
  if (elemind) e.ind = *static_cast<const OCIInd *>(elemind);
  if (coll->kind == HXP_COLL_NUMBER) {
    e.number = *static_cast<const OCINumber *>(elem);
    hxp_number_kind kind = hxp_number_get(&e.number).kind;
    // A NULL element may carry any number content, so only a non-NULL one is checked. Failing
    // before push_back leaves the collection unchanged.
    if (e.ind != OCI_IND_NULL && kind != HXP_NUMBER_INTEGER && kind != HXP_NUMBER_REAL)
      return fail(err, ErrorCode::InvalidNumber, "OCICollAppend: invalid number");
  } else {
    const auto *lob = static_cast<const OCILobLocator *>(elem);
    // Unlike the number check, this one ignores the indicator: even a NULL element needs a live
    // locator, because it is copied as well.
    if (!is_live(lob, HandleKind::Lob))
      return fail(err, ErrorCode::InvalidArgument, "OCICollAppend: not a live LOB");
    e.lob = copy_lob(lob);
  }
  coll->elements.push_back(e);
  return OCI_SUCCESS;
}

OCI_API sword OCICollTrim(OCIEnv *env, OCIError *err, sb4 trim_num, OCIColl *coll) {
  ServiceCall call(HXP_SVC_COLL_TRIM, err);
  if (!call.ok()) return call.status();
  if (sword s = check(env, err, coll); s != OCI_SUCCESS) return s;
  // The whole count is checked before anything is removed, so trimming 4 of 3 elements fails and
  // keeps all 3. Trimming 0 succeeds and does nothing.
  if (trim_num < 0 || std::size_t(trim_num) > coll->elements.size())
    return fail(err, ErrorCode::CollectionIndex, "OCICollTrim: %d of %zu elements", trim_num,
                coll->elements.size());
  for (sb4 i = 0; i < trim_num; ++i) {
    // The locator must be freed before pop_back discards the only pointer to it. This also runs
    // for number elements, whose lob the append functions never set.
    hxp_lob_free(coll->elements.back().lob);
    coll->elements.pop_back();
  }
  return OCI_SUCCESS;
}

// The iterator refers to the collection rather than to a snapshot, so elements appended later are
// still visited. The caller ends it with OCIIterDelete.
OCI_API sword OCIIterCreate(OCIEnv *env, OCIError *err, const OCIColl *coll, OCIIter **itr) {
  ServiceCall call(HXP_SVC_ITER_CREATE, err);
  if (!call.ok()) return call.status();
  if (sword s = check(env, err, coll); s != OCI_SUCCESS) return s;
  if (itr == nullptr) return fail(err, ErrorCode::InvalidArgument, "OCIIterCreate: itr is NULL");
  *itr = new OCIIter{coll};
  register_handle(*itr, HandleKind::Iter);
  return OCI_SUCCESS;
}

OCI_API sword OCIIterNext(OCIEnv *env, OCIError *err, OCIIter *itr, dvoid **elem, dvoid **elemind,
                          boolean *eoc) {
  ServiceCall call(HXP_SVC_ITER_NEXT, err);
  if (!call.ok()) return call.status();
  if (!is_live(itr, HandleKind::Iter))
    return fail(err, ErrorCode::InvalidArgument, "not a live iterator");
  // The collection may have been freed since the iterator was made, so it is checked again on each
  // step.
  if (sword s = check(env, err, itr->coll); s != OCI_SUCCESS) return s;
  if (elem == nullptr || eoc == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCIIterNext: elem or eoc is NULL");
  auto *c = const_cast<OCIColl *>(itr->coll);
  *eoc = itr->next >= c->elements.size();
  // next moves only when an element is delivered. With next at 2 in a collection of two, *eoc is
  // TRUE, *elem is untouched and next stays 2, so repeated calls give the same answer.
  if (!*eoc) element_address(c->elements[itr->next++], c->kind, elem, elemind);
  return OCI_SUCCESS;
}

OCI_API sword OCIIterDelete(OCIEnv *env, OCIError *err, OCIIter **itr) {
  ServiceCall call(HXP_SVC_ITER_DELETE, err);
  if (!call.ok()) return call.status();
  if (!is_live(env, HandleKind::Env)) return OCI_INVALID_HANDLE;
  // The collection is not checked here, so an iterator can still be deleted after its collection
  // is gone.
  if (itr == nullptr || !is_live(*itr, HandleKind::Iter))
    return fail(err, ErrorCode::InvalidArgument, "not a live iterator");
  // Taken off the register before the memory is released, so the register does not keep an address
  // that a later allocation could reuse.
  unregister_handle(*itr);
  delete *itr;
  *itr = nullptr;
  return OCI_SUCCESS;
}

HXP_API OCIColl *hxp_coll_create(hxp_coll_kind kind) {
  auto *coll = new OCIColl{kind, {}};
  register_handle(coll, HandleKind::Coll);
  return coll;
}

// A handle that is not live is ignored without an error. Otherwise the element locators go first,
// as the collection owns them.
HXP_API void hxp_coll_free(OCIColl *coll) {
  if (!is_live(coll, HandleKind::Coll)) return;
  for (Element &e : coll->elements) hxp_lob_free(e.lob);
  unregister_handle(coll);
  delete coll;
}

// coll and number are dereferenced unchecked, so both must be valid. The number is stored without
// the validity test of OCICollAppend.
HXP_API void hxp_coll_append_number(OCIColl *coll, const OCINumber *number, OCIInd ind) {
  Element e;
  e.number = *number;
  e.ind = ind;
  coll->elements.push_back(e);
}

// The caller keeps its own locator; the collection stores a copy even when ind marks the element
// NULL.
HXP_API void hxp_coll_append_lob(OCIColl *coll, const OCILobLocator *lob, OCIInd ind) {
  Element e;
  e.lob = copy_lob(lob);
  e.ind = ind;
  coll->elements.push_back(e);
}

HXP_API size_t hxp_coll_size(const OCIColl *coll) { return coll->elements.size(); }

// Returns NULL, with *ind untouched, for a collection of the other kind or an index past the end.
// The result points into the collection.
HXP_API const OCINumber *hxp_coll_number(const OCIColl *coll, size_t i, OCIInd *ind) {
  if (coll->kind != HXP_COLL_NUMBER || i >= coll->elements.size()) return nullptr;
  if (ind) *ind = coll->elements[i].ind;
  return &coll->elements[i].number;
}

// The returned locator still belongs to the collection and must not be freed by the caller.
HXP_API const OCILobLocator *hxp_coll_lob(const OCIColl *coll, size_t i, OCIInd *ind) {
  if (coll->kind != HXP_COLL_LOB || i >= coll->elements.size()) return nullptr;
  if (ind) *ind = coll->elements[i].ind;
  return coll->elements[i].lob;
}

}  // extern "C"
