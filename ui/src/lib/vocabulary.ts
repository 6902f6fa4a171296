import { remembered } from "./remembered";

// How the screens read the service's fixed words: each has one label wherever it shows, in a
// list, a details dialog or a form's choice, whichever of its spellings the host passes on.

/** One word: the value a form holds and sends, its label, and the host's name when it differs. */
export interface Term {
  value: string;
  label: string;
  /** How the host's records spell the value, where they do not use the value itself. */
  hostName?: string;
}

/** Letters and digits only, lower-cased: "UniquePerAccount" and "UNIQUE_PER_ACCOUNT" meet. */
function bareWord(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]/g, "");
}

/**
 * The term a text stands for: its value or host name, else the one with the same letters and
 * digits regardless of case and separators.
 */
export function findTerm<T extends Term>(terms: readonly T[], text: string | null | undefined): T | undefined {
  if (!text) return undefined;
  let find = termFinders.get(terms) as ((text: string) => T | undefined) | undefined;
  if (!find) {
    find = remembered((text: string) => text, (text) => lookUpTerm(terms, text));
    termFinders.set(terms, find);
  }
  return find(text);
}

// The terms found for each vocabulary's texts: a table reads a row's words at each drawing, and
// the service spells them otherwise than the values ("ACTIVE"), which took a search by letters.
const termFinders = new WeakMap<readonly Term[], (text: string) => Term | undefined>();

function lookUpTerm<T extends Term>(terms: readonly T[], text: string): T | undefined {
  const exact = terms.find((term) => term.value === text || term.hostName === text);
  if (exact) return exact;
  const bare = bareWord(text);
  return bare === "" ? undefined : terms.find((term) => bareWord(term.value) === bare || (term.hostName !== undefined && bareWord(term.hostName) === bare));
}

/** How a word that none of a vocabulary's terms stands for reads. */
export type Spelling = (text: string) => string;

/**
 * Words in title case, split at dots, dashes, underscores, blanks and case changes:
 * "license.usage.incremented" reads "License Usage Incremented", "SESSION" "Session",
 * "SomethingNew" "Something New". Anything else (digits, "?") stays as it is.
 */
export const titleWords: Spelling = (text) => {
  const words = text
    .replace(/([a-z0-9])([A-Z])/g, "$1 $2")
    .split(/[\s._-]+/)
    .filter((word) => word !== "");
  if (words.length === 0) return text;
  return words.map((word) => word.charAt(0).toUpperCase() + word.slice(1).toLowerCase()).join(" ");
};

/** Upper case, as algorithm names read: "ecdsa-p256" is "ECDSA-P256". */
export const upperCase: Spelling = (text) => text.toUpperCase();

/** The text as received, for words the operator typed (a product's platforms). */
export const asReceived: Spelling = (text) => text;

/**
 * The one label of a service text, wherever it shows (a list, a details dialog, a filter, a
 * form's choice): its term's label, else the text spelled by the vocabulary's rule for words it
 * does not know, so known and unknown words of one kind read alike.
 */
export function termLabel(terms: readonly Term[], text: string | null | undefined, other: Spelling = titleWords): string {
  if (!text) return "";
  return findTerm(terms, text)?.label ?? other(text);
}

export interface ChoiceOption {
  value: string;
  label: string;
}

/**
 * A choice's options with the values it holds that none of them stands for appended, each under
 * `label` (as it is unless given), so a value the form does not know stays visible and is sent
 * back unchanged.
 */
export function optionsKeeping(
  options: readonly ChoiceOption[],
  held: readonly (string | null | undefined)[],
  label: Spelling = asReceived,
): ChoiceOption[] {
  const known = new Set(options.map((option) => option.value));
  const unknown = [...new Set(held.filter((value): value is string => Boolean(value) && !known.has(value as string)))];
  return [...options, ...unknown.map((value) => ({ value, label: label(value) }))];
}
