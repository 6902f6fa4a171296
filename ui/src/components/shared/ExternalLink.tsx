import type { ComponentProps } from "react";
import { externalHttpUrl, openExternalUrl } from "@/lib/externalLink";

/**
 * A link that leaves the application: an http(s) address goes to the host's link opener; any
 * other address is shown as plain text and never opened.
 */
export function ExternalLink({ href, children, ...props }: ComponentProps<"a"> & { href: string }) {
  const url = externalHttpUrl(href);
  if (!url) return <span {...(props as ComponentProps<"span">)}>{children}</span>;
  return (
    <a
      href={url}
      target="_blank"
      rel="noreferrer noopener"
      onClick={(event) => {
        event.preventDefault();
        openExternalUrl(url);
      }}
      {...props}
    >
      {children}
    </a>
  );
}
