import { Fragment, type ReactNode } from "react";

/**
 * A text from the service (a name, an e-mail address, a word) where it stands beside the
 * interface's own words: isolated, so that a right-to-left or override character in it reorders
 * only itself and never what follows it.
 */
export function Isolated({ children }: { children: ReactNode }) {
  return <bdi>{children}</bdi>;
}

/** Parts of a text shown with "..." between them where the rest was left out, each Isolated from the dots. */
export function Elided({ parts }: { parts: readonly string[] }) {
  return parts.map((part, index) => (
    <Fragment key={index}>
      {index > 0 && "..."}
      <Isolated>{part}</Isolated>
    </Fragment>
  ));
}

/** A sentence with texts spliced in, each Isolated: isolating`License "${name}" saved`. */
export function isolating(words: TemplateStringsArray, ...texts: ReactNode[]): ReactNode {
  return words.map((part, index) => (
    <Fragment key={index}>
      {part}
      {index < texts.length && <Isolated>{texts[index]}</Isolated>}
    </Fragment>
  ));
}
