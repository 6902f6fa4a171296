import { Component, Fragment, type ErrorInfo, type ReactNode } from "react";
import { CircleAlertIcon, RefreshCwIcon } from "lucide-react";
import { failureMessage } from "@/components/lists/ListFailure";
import { PageHeader } from "@/components/shared/PageHeader";
import { Button } from "@/components/ui/Button";
import { Card, CardContent } from "@/components/ui/Card";
import { reportChangeFailure } from "@/lib/errorCapture";

interface Props {
  /** The screen as the operator knows it ("Webhook Endpoints"). */
  screen: string;
  /** Under the page header with the sidebar's toggle, as the dashboard's screens are. */
  withHeader?: boolean;
  children: ReactNode;
}

interface State {
  error: unknown;
  failed: boolean;
  /** Counts retries: each one mounts the screen afresh. */
  attempt: number;
}

/**
 * One screen's fence against a drawing error: without it the error unmounts the whole page and
 * leaves an empty window. The screen's place shows what failed and a Retry that mounts it anew;
 * the sidebar and the other screens stay usable.
 */
export class ScreenErrorBoundary extends Component<Props, State> {
  state: State = { error: undefined, failed: false, attempt: 0 };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    reportChangeFailure(`The ${this.props.screen} screen failed to draw:`, error);
    if (info.componentStack) console.error(info.componentStack);
  }

  private retry = () => this.setState((state) => ({ error: undefined, failed: false, attempt: state.attempt + 1 }));

  render() {
    const { screen, withHeader = false, children } = this.props;
    const { error, failed, attempt } = this.state;
    if (!failed) return <Fragment key={attempt}>{children}</Fragment>;
    return (
      <>
        {withHeader && <PageHeader title={screen} />}
        <Card role="alert" aria-labelledby="screen-failure-title">
        <CardContent className="flex flex-col items-center gap-3 py-10 text-center">
          <CircleAlertIcon aria-hidden className="size-8 text-destructive" />
          <h2 id="screen-failure-title" className="text-lg font-semibold">
            The {screen} screen failed to draw
          </h2>
          <p className="max-w-prose text-sm break-words text-muted-foreground">{failureMessage(error) || "No reason was given."}</p>
          <Button variant="outline" onClick={this.retry}>
            <RefreshCwIcon />
            Retry
          </Button>
        </CardContent>
      </Card>
      </>
    );
  }
}
